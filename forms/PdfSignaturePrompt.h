#pragma once
#include "platform/report/ReportViewer.h"

class QWidget;

// What "Salvar PDF" signs with, by the deployment's settings (r08.ini beside
// the library, or the environment): nothing when they name no certificate, so
// the file is saved unsigned; otherwise the certificate they name, its
// password asked in a dialog over `parent` at every save. A cancelled dialog
// cancels the save; a wrong password, an expired certificate or an unreadable
// certificate file is an error in Portuguese before any page is written. The
// password lives only in the signer handed back, for this one save.
report::ReportViewer::SignatureSource deploymentSignatureSource(QWidget* parent);
