#pragma once
// The unattended run behind r08-report: the real report window, its filters
// filled in as a user fills them, and "&Imprime" pressed with the printer
// aimed at a PDF file.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TF_RMapeamentoCamaraResfriamentoV6;

namespace chambermapping {

struct ReportRequest {
    int line = 0;
    QString date;             // dd/mm/yyyy, as typed into the date editor
    QStringList chambers;     // chamber codes, one memo line each
    QStringList destinations;
    QStringList lots;
    bool conformePara = true;
    bool assinaturas = false;
    QString pdf;               // a file, a device, a FIFO or "-" (standard output)
    QString sign;              // --sign: the PKCS#12 certificate the map is signed with
    QString signPasswordFile;  // --sign-password-file: its password's file (else R08_SIGN_PASSWORD)
    QString verify;            // --verify: check this file's signature and do nothing else
    bool help = false;         // --help: print the usage and do nothing else
};

// Reads the command line; throws std::invalid_argument with the message for the
// user (an unknown or repeated option, a missing or malformed value).
// `settingsFile` receives --settings.
ReportRequest parseReportArguments(const QStringList& arguments, QString& settingsFile);

// Usage text of the program.
QString reportUsage();

// Runs the window for the request on Global_Library's connection. Every
// message the window shows is returned (the window's run stays unattended);
// success means no message and a written PDF file.
struct ReportOutcome {
    QStringList messages;
    bool pdfWritten = false;
};
//
// `aroundPrint`, when given, is handed the filled-in window and the press of
// "&Imprime", and must call the press once (to time it, or to look at the
// window right after it).
using AroundPrint = std::function<void(TF_RMapeamentoCamaraResfriamentoV6& window, const std::function<void()>& press)>;
ReportOutcome runReportWindow(const ReportRequest& request, const AroundPrint& aroundPrint = {});

}  // namespace chambermapping
