#include "TestDb.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

using namespace dataset;

namespace {


// Where the check box of a cell is drawn, as the view's style lays it out.
QPoint checkBoxCentre(QTableView& view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.state |= QStyle::State_Enabled;
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    return box.center();
}

class DataSetModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        testdb::configure(conn, testdb::freshFile("model"));
        conn.execute("CREATE TABLE CAMARA (ID INTEGER, NOME TEXT, ATIVO INTEGER)", {});
        conn.execute("INSERT INTO CAMARA VALUES (1, 'Câmara 1', 1), (2, 'Câmara 2', 0), (3, 'Câmara 3', 1)", {});
        query.setConnection(&conn);
        query.setSqlText("SELECT 0 AS SEL, ID, NOME, ATIVO FROM CAMARA WHERE ATIVO >= :MIN ORDER BY ID");
        query.paramByName("MIN").setAsInteger(0);
        provider.setQuery(&query);
        cds.setProvider(&provider);
        cds.open();
    }
    Connection conn;
    Query query;
    DataSetProvider provider;
    ClientDataSet cds;
};

TEST_F(DataSetModelTest, ShowsRowsAndHeaders) {
    DataSetModel model(&cds);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "NOME");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "Câmara 2");
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), 1));  // not an editable column
}

TEST_F(DataSetModelTest, ClickingTheCheckBoxEditsTheRowLocally) {
    DataSetModel model(&cds);
    model.setEditableColumns({0});
    QTableView view;
    view.setModel(&model);
    view.resize(500, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QModelIndex second = model.index(1, 0);
    EXPECT_EQ(model.data(second, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.data(second, Qt::DisplayRole).isValid());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, checkBoxCentre(view, second));
    EXPECT_EQ(model.data(second, Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_EQ(cds.recNo(), 2);
    EXPECT_EQ(cds.fieldByName("SEL").asInteger(), 1);
    EXPECT_EQ(cds.valueAt(0, 0).toInt(), 0);
    // Unticking writes 0 back.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, checkBoxCentre(view, second));
    EXPECT_EQ(cds.fieldByName("SEL").asInteger(), 0);
    // Never in the file.
    EXPECT_EQ(testdb::peek(conn.database(), "SELECT COUNT(*) FROM CAMARA").toInt(), 3);
}

TEST_F(DataSetModelTest, ReflectsEditsMadeThroughTheDataSet) {
    DataSetModel model(&cds);
    model.setEditableColumns({0});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    cds.last();
    cds.edit();
    cds.fieldByName("SEL").setValue(1);
    cds.post();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).value<QModelIndex>(), model.index(2, 0));
    EXPECT_EQ(model.data(model.index(2, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    // A text "1" counts as checked too, and a check stores text in a text column.
    cds.edit();
    cds.fieldByName("NOME").setValue("1");
    cds.post();
    model.setEditableColumns({0, 2});
    EXPECT_EQ(model.data(model.index(2, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.setData(model.index(0, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(cds.valueAt(0, 2), QVariant(QStringLiteral("1")));
}

TEST_F(DataSetModelTest, ResetsWhenTheRowsChange) {
    DataSetModel model(&cds);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    cds.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    query.paramByName("MIN").setAsInteger(1);
    cds.open();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 1)).toLongLong(), 3);
    EXPECT_EQ(reset.count(), 2);

    // A detail grid follows its master.
    Query detailQuery(&conn);
    detailQuery.setSqlText("SELECT ID, NOME FROM CAMARA");
    DataSetProvider detailProvider(&detailQuery);
    ClientDataSet detail;
    detail.setProvider(&detailProvider);
    DataSource master(&cds);
    detail.setMasterSource(&master);
    detail.setMasterFields("ID");
    detail.open();
    DataSetModel detailModel(&detail);
    EXPECT_EQ(detailModel.rowCount(), 1);
    EXPECT_EQ(detailModel.data(detailModel.index(0, 1)).toString(), "Câmara 1");
    cds.next();
    EXPECT_EQ(detailModel.data(detailModel.index(0, 1)).toString(), "Câmara 3");
}

}  // namespace

// The application object must outlive every test and die before Qt's own
// globals, so it lives in main().
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
