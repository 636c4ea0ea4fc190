#pragma once
#include <QString>
#include <QVector>

// The words of a PDF as poppler's pdftotext reads them, in millimetres.
struct PdfWord {
    QString text;
    double x0, y0, x1, y1;
};
struct PdfPage {
    double width, height;
    QVector<PdfWord> words;
    QVector<PdfWord> find(const QString& text) const;
    QString joined() const;
};

// Runs `pdftotext -bbox`; an empty result with `error` set when it fails.
QVector<PdfPage> readPdf(const QString& file, QString* error = nullptr);
