#include "GenerationProgress.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

QString pagesReadyText(int pagesReady) {
    return pagesReady == 1 ? QStringLiteral("Gerando o relatório...\n1 página pronta")
                           : QStringLiteral("Gerando o relatório...\n%1 páginas prontas").arg(pagesReady);
}

GenerationProgress::GenerationProgress(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("GenerationProgress"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    button_ = new QPushButton(this);
    // The window waits; the one thing to press here does not.
    button_->setCursor(Qt::ArrowCursor);
    layout->addWidget(label_);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    connect(button_, &QPushButton::clicked, this, [this] {
        if (running_)
            emit cancelRequested();
        else
            emit restartRequested();
    });
    setFixedWidth(320);
}

void GenerationProgress::showRunning(int pagesReady) {
    running_ = true;
    label_->setText(pagesReadyText(pagesReady));
    button_->setText(QStringLiteral("Cancelar"));
    adjustSize();
}

void GenerationProgress::showCancelled() {
    running_ = false;
    label_->setText(QStringLiteral("A geração do relatório foi cancelada."));
    button_->setText(QStringLiteral("Gerar novamente"));
    adjustSize();
}

QString GenerationProgress::text() const { return label_->text(); }

}  // namespace report
