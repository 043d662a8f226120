// Text on the key and the genome panel needs a QGuiApplication for fonts.
#include <gtest/gtest.h>

#include "render/gui_application.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { qv::EnsureGuiApplication(); }
};

const ::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
