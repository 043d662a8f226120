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
            // A file or a number goes where the % is: a slider's default
            // and both its ends.
            const QString fragment = attributes.value(key).toString();
            QStringList values{xml.name() == u"file" ? "/tmp/surface.qvf" : attributes.value("default").toString()};
            for (const char* end : {"low", "high"})
                if (attributes.hasAttribute(end)) values << attributes.value(end).toString();
            for (const QString& value : values) found.Fragments.push_back(QString(fragment).replace("%", value).toStdString());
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

// The budget's slider sits beside the frame rate's, in one row.
TEST(ModuleDescription, TheBudgetSliderSitsBesideTheFrameRate) {
    QFile file(QV_MODULE_DESCRIPTION);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList row;  // the ids of the numbers in the hgroup being read
    int depth = 0, rowDepth = -1;
    bool found = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == u"hgroup") {
                rowDepth = depth;
                row.clear();
            }
            if (xml.name() == u"number" && rowDepth > 0) row << xml.attributes().value("id").toString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == rowDepth) {
                found |= row == QStringList{"delay", "cpu"};
                rowDepth = -1;
            }
            --depth;
        }
    }
    EXPECT_TRUE(found) << "no row holding the frame rate and then the budget";
    const ParseOutcome fifty = ParseSaverArguments({"--cpu", "50"});
    ASSERT_TRUE(fifty.Options);
    EXPECT_EQ(fifty.Options->CpuBudget, 50);
}

}  // namespace
}  // namespace qv::saver
