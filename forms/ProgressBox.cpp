/*
 * Shows a progress dialog at once, with an endless bar that neither resets nor closes on its own,
 * so only the caller ends it.
 */
#include "forms/ProgressBox.h"

#include <QGuiApplication>
#include <QProgressDialog>

QProgressDialog* showProgressBox(QWidget* parent, const QString& name, const QString& title,
                                 const QString& label, Qt::WindowModality modality)
{
    auto* box = new QProgressDialog(parent);
    box->setObjectName(name);
    box->setWindowTitle(title);
    box->setLabelText(label);
    box->setCancelButtonText(QStringLiteral("Cancelar"));
    // A range of 0 to 0 turns the bar into a busy indicator with no value to reach.
    box->setRange(0, 0);
    box->setWindowModality(modality);
    box->setMinimumDuration(0);
    box->setAutoReset(false);
    box->setAutoClose(false);
    box->show();
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
    return box;
}
