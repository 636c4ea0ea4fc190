#pragma once
#include "host/PluginLibrary.h"

#include <QWidget>

class QDoubleSpinBox;
class QPlainTextEdit;

// A small window with one button per export, so a person can drive the library.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    HostWindow(PluginLibrary& library, QByteArray settings, QWidget* parent = nullptr);

private:
    void record(const QString& call, const CallResult& r);

    PluginLibrary& library_;
    QByteArray settings_;
    QDoubleSpinBox* company_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
};
