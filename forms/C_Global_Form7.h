#pragma once
#include "platform/dataset/Field.h"

#include <QDialog>
#include <QStringList>

class QFrame;
class QHBoxLayout;

namespace dataset {
class ClientDataSet;
}

// Root of the framework's forms: a fixed-size window centred on the screen with
// a white toolbar strip across the top, the Enter-key convention (Enter moves
// on to the next field as Tab does) and the update-flag helpers for datasets.
//
// The form sees every key typed in it before the focused control does (an
// application event filter). Descendants place their controls below the strip
// (y >= 37) and their toolbar buttons with addToolBarItem().
class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* parent = nullptr);
    ~TCF_Global_Form7() override;

    // The named fields (found ignoring case) get exactly `Flags` and become
    // optional, in list order. A missing name raises the dataset's error; the
    // fields named before it have already changed.
    void SetFlagField(dataset::ClientDataSet* DataSet, const QStringList& Field,
                      dataset::ProviderFlags Flags);
    // Fields named in `Keys` (exact names) become update + where + key fields;
    // every other field leaves the WHERE clause. An empty list changes nothing.
    void SetFlagKey(dataset::ClientDataSet* DataSet, const QStringList& Keys);

    // Puts a toolbar item after the template items and the items added before.
    void addToolBarItem(QWidget* item);

    QFrame* Panel_ToolBar;
    QFrame* Bevel_Panel;
    QFrame* Panel_TopToolBar;
    QFrame* ToolBar1;
    QWidget* Template_Separator1;
    QFrame* Panel_Separator_1;

protected:
    // Key preview for each character typed on the form: Enter (13) outside a grid
    // is consumed (Key becomes 0) and moves the focus on; in a grid it moves the
    // current column right, wrapping, and stays unconsumed.
    void FormKeyPress(QObject* Sender, QChar& Key);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutToolBarStrip();

    QHBoxLayout* toolBarLayout_;
    bool centred_ = false;
};
