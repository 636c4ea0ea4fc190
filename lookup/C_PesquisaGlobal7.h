#pragma once
#include "lookup/LookupDialogBase.h"

#include <QVariant>

class QTableView;

namespace dataset {
class DataSetModel;
}
namespace lookup {
class GridCursorLink;
}

enum pgStyle { pgSingle, pgWordSearch };

// The single-choice lookup dialog: shows the rows of a SELECT in a read-only
// grid, optionally with the one-field search, sorts them by a clicked column
// title, and returns one column of the row the user accepts.
class TF_PesquisaGlobal7 : public lookup::LookupDialogBase {
    Q_OBJECT
public:
    // The dialog's statements run on `connection`, which must outlive the dialog.
    explicit TF_PesquisaGlobal7(dataset::Connection& connection, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Positions count from 1 over all result columns (a ROWID column included).
    // Returns the value of column ResultField of the accepted row, with the
    // column's own type, or a null QVariant after Cancel or closing the window.
    // Errors are not caught.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    void B_LocalizaClick() override;
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int coluna);
    void cdsMainAfterOpen();
    void FormShow();

protected:
    QAbstractItemView* grade() const override;
    void showEvent(QShowEvent* event) override;

private:
    QTableView* DBGrid1 = nullptr;
    dataset::DataSetModel* modelo = nullptr;
    lookup::GridCursorLink* cursor = nullptr;
};

// The library's one instance: created while the library loads, destroyed by
// LibExit (which clears this reference first).
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;
