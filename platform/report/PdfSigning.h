#pragma once
// Digital signatures of finished PDF files: an embedded CMS (PKCS#7) detached
// signature (adbe.pkcs7.detached) over the whole file, made with a PKCS#12
// certificate, and the check of such signatures. The PDF structure is written
// by QPDF, the CMS container by OpenSSL, the check is Poppler's (the same
// verdict as its `pdfsig`).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace report {

struct SignatureRequest {
    QString certificateFile;  // PKCS#12 (.p12 / .pfx): the key, its certificate and its chain
    QByteArray password;      // of the PKCS#12 file; never logged, never shown
    QString reason;           // shown by readers beside the signer's name
    QString location;         // may be empty
    QDateTime when = QDateTime::currentDateTimeUtc();
};

// The signed file: `pdf` rewritten with a signature field (invisible, so the
// pages and their PDF/A conformance are untouched) whose signature covers
// every byte but its own. Throws ReportError in Portuguese when the
// certificate file cannot be read, the password is wrong, the certificate
// has expired or is not valid yet, or the PDF cannot be signed.
QByteArray signPdf(const QByteArray& pdf, const SignatureRequest& request);

// The name a certificate file gives its holder (its common name), for the
// dialog that asks for its password. Throws ReportError as signPdf does.
QString certificateHolder(const QString& certificateFile, const QByteArray& password);

struct SignatureCheck {
    QString signer;          // the certificate's common name
    QString signerSubject;   // its whole distinguished name
    QDateTime signedAt;      // the signing time the signature states
    QString reason, location;
    QString certificateSha256;  // of the certificate's DER bytes, in hex pairs
    bool valid = false;         // the CMS signature matches the bytes it covers
    bool wholeFile = false;     // ...and those bytes are the whole file but the signature
    QString status;             // Portuguese: why it is not valid, or "válida"
    QString certificateStatus;  // Portuguese: what the certificate check said (trust is the auditor's call)
};

// The signatures of a PDF file, each checked. Empty when it holds none.
// Throws ReportError when the file cannot be read as a PDF.
std::vector<SignatureCheck> checkPdfSignatures(const QString& fileName);

}  // namespace report
