#include <QTest>
class ViewerTest : public QObject { Q_OBJECT private slots: void placeholder() {} };
QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
