#include "library/JanelasRelatorio.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

TEST(ReportWindows, LiveUntilUnloadAndWindowsClosedEarlierAreForgotten)
{
    int argc = 1;
    char nome[] = "t";
    char* argv[] = {nome, nullptr};
    QApplication app(argc, argv);

    QPointer<QWidget> a = new QWidget;
    QPointer<QWidget> b = new QWidget;
    r08lib::GuardarJanelaRelatorio(a);
    r08lib::GuardarJanelaRelatorio(b);
    a->show();
    b->hide();  // closed by the user: hidden, still alive
    EXPECT_EQ(r08lib::JanelasRelatorioVivas(), 2);
    delete a.data();
    EXPECT_EQ(r08lib::JanelasRelatorioVivas(), 1);

    r08lib::DestruirJanelasRelatorio();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(r08lib::JanelasRelatorioVivas(), 0);
    r08lib::DestruirJanelasRelatorio();  // nothing left: nothing happens
}

}  // namespace
