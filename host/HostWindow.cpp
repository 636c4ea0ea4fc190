#include "host/HostWindow.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

HostWindow::HostWindow(PluginLibrary& library, QByteArray settings, QWidget* parent)
    : QWidget(parent), library_(library), settings_(std::move(settings))
{
    setWindowTitle(QStringLiteral("r08-host - %1").arg(library_.path()));
    auto* grid = new QGridLayout(this);
    auto button = [this, grid](const QString& text, int row, int column, auto action) {
        auto* b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, [this, text, action] { record(text, action()); });
        grid->addWidget(b, row, column);
    };
    button(QStringLiteral("DBSyncXE"), 0, 0, [this] { return library_.dbSyncXE(settings_); });
    company_ = new QDoubleSpinBox(this);
    company_->setDecimals(0);
    company_->setRange(0, 1e9);
    grid->addWidget(company_, 1, 1);
    button(QStringLiteral("SetEmpresa"), 1, 0, [this] { return library_.setEmpresa(company_->value()); });
    button(QStringLiteral("Open=modal"), 2, 0, [this] { return library_.openReport(true); });
    button(QStringLiteral("Open=nonmodal"), 2, 1, [this] { return library_.openReport(false); });
    button(QStringLiteral("LibExit"), 3, 0, [this] { return library_.libExit(); });
    button(QStringLiteral("Unload"), 3, 1, [this] { return library_.unload(); });
    output_ = new QPlainTextEdit(this);
    output_->setReadOnly(true);
    grid->addWidget(output_, 4, 0, 1, 2);
    resize(480, 320);
}

void HostWindow::record(const QString& call, const CallResult& r)
{
    output_->appendPlainText(r.ok ? QStringLiteral("%1: ok").arg(call)
                                 : QStringLiteral("%1: erro: %2").arg(call, r.error));
}
