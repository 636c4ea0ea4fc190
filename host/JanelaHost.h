#pragma once
#include "host/BibliotecaR08.h"

#include <QWidget>

class QDoubleSpinBox;
class QPlainTextEdit;

// A small window with one button per export, so a person can drive the library.
class JanelaHost : public QWidget {
    Q_OBJECT
public:
    JanelaHost(BibliotecaR08& biblioteca, QByteArray configuracoes, QWidget* parent = nullptr);

private:
    void registrar(const QString& chamada, const ResultadoChamada& r);

    BibliotecaR08& biblioteca_;
    QByteArray configuracoes_;
    QDoubleSpinBox* empresa_ = nullptr;
    QPlainTextEdit* saida_ = nullptr;
};
