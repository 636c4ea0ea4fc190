#include "library/ReportWindows.h"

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
    r08lib::keepReportWindow(a);
    r08lib::keepReportWindow(b);
    a->show();
    b->hide();  // hidden, not closed: still alive
    EXPECT_EQ(r08lib::liveReportWindows(), 2);
    delete a.data();
    EXPECT_EQ(r08lib::liveReportWindows(), 1);

    r08lib::destroyReportWindows();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(r08lib::liveReportWindows(), 0);
    r08lib::destroyReportWindows();  // nothing left: nothing happens
}

}  // namespace
