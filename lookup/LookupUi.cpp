/*
 * Message boxes, an override cursor and error text for the lookup dialogs. HourglassCursor sets
 * the wait cursor for its lifetime, and errorText chooses a database error's own message over
 * what().
 */
#include "lookup/LookupUi.h"

#include "platform/dataset/DatabaseError.h"

#include <QApplication>
#include <QMessageBox>

namespace lookup::uiseam {

void showInformation(QWidget* parent, const QString& text)
{
    // exec() blocks until the user closes the box. The title is the application name.
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void showError(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

// Qt keeps override cursors on a stack, so nested instances restore the cursors in reverse order.
HourglassCursor::HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
HourglassCursor::~HourglassCursor() { QApplication::restoreOverrideCursor(); }

QString errorText(const std::exception& error)
{
    if (const auto* db = dynamic_cast<const dataset::DatabaseError*>(&error))
        return db->message();
    return QString::fromUtf8(error.what());
}

}  // namespace lookup::uiseam
