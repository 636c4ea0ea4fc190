#pragma once
#include <QString>
#include <Qt>

class QProgressDialog;
class QWidget;

// A box over `parent`, shown at once: a bar with no known end and
// "Cancelar", never closing by itself. An override cursor, when one is set,
// turns to the busy arrow: the box's button answers. The caller owns the box.
QProgressDialog* showProgressBox(QWidget* parent, const QString& name, const QString& title,
                                 const QString& label, Qt::WindowModality modality);
