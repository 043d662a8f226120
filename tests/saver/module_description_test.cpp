// The description XScreenSaver's settings program reads: well-formed, named
// after the program, and every command line it can build is one the saver
// takes.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include "saver/saver_options.h"

namespace qv::saver {
namespace {

struct ModuleArguments {
    QString Name;
    std::vector<std::string> Fragments;  // each arg or arg-set, "%" filled in
};

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

ModuleArguments ReadDescription(const QString& path) {
    ModuleArguments found;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"screensaver") found.Name = attributes.value("name").toString();
        for (const char* key : {"arg", "arg-set"}) {
            if (!attributes.hasAttribute(key)) continue;
            // A file or a number goes where the % is.
            QString fragment = attributes.value(key).toString();
            fragment.replace("%", xml.name() == u"file" ? "/tmp/surface.qvf" : attributes.value("default").toString());
            found.Fragments.push_back(fragment.toStdString());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return found;
}

TEST(ModuleDescription, IsNamedAfterTheProgramAndOffersOnlyWhatItTakes) {
    const ModuleArguments module = ReadDescription(QV_MODULE_DESCRIPTION);
    EXPECT_EQ(module.Name, "quilvane-saver");
    ASSERT_GE(module.Fragments.size(), 15u);
    for (const std::string& fragment : module.Fragments) {
        const ParseOutcome outcome = ParseSaverArguments(Words(fragment));
        EXPECT_TRUE(outcome.Options) << fragment << ": " << outcome.Text;
    }
}

}  // namespace
}  // namespace qv::saver
