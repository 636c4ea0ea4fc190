// The library's application object: created when the host has none, never
// ending the process for want of a display.
#include "platform/ui/Application.h"
#include "platform/ui/Error.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

void clearDisplayEnvironment()
{
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
}

TEST(UiApplication, CreatesOffscreenApplicationWithoutDisplay)
{
    clearDisplayEnvironment();
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QApplication* app = ui::application();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(ui::ownsApplication());
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_EQ(ui::application(), app) << "a second call returns the same object";
    ui::releaseApplication();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(ui::ownsApplication());
}

TEST(UiApplication, DisplayThatCannotBeOpenedFallsBackToOffscreen)
{
    clearDisplayEnvironment();
    qputenv("DISPLAY", ":97531");  // no X server answers there
    QApplication* app = ui::application();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    ui::releaseApplication();
}

TEST(UiApplication, UsesTheHostsApplication)
{
    clearDisplayEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication host(argc, argv);
    EXPECT_EQ(ui::application(), &host);
    EXPECT_FALSE(ui::ownsApplication());
    ui::releaseApplication();  // leaves the host's object alone
    EXPECT_EQ(QCoreApplication::instance(), &host);
}

TEST(UiApplication, NonGuiHostIsAnErrorNotACrash)
{
    clearDisplayEnvironment();
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QCoreApplication host(argc, argv);
    try {
        ui::application();
        FAIL() << "expected ui::Error";
    } catch (const ui::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A aplicação hospedeira não tem interface gráfica."));
    }
    EXPECT_EQ(QCoreApplication::instance(), &host);
}

}  // namespace
