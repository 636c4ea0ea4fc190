#pragma once
#include "DisplayList.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace report {

// A text string any reader takes: UTF-16BE with its byte-order mark, in hex.
QByteArray pdfText(const QString& s);

// What a file says about itself, twice and alike: the document information
// dictionary and the XMP packet (with the PDF/A identification when `pdfA`).
// The title always, author, subject and creator when set, the producer and
// the date `when` as creation, modification and metadata date.
QByteArray infoDictionary(const Document& doc, const QString& producer, const QDateTime& when);
QByteArray xmpPacket(const Document& doc, const QString& producer, const QDateTime& when, bool pdfA);

}  // namespace report
