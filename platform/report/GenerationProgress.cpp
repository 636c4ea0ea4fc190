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
    label_->setWordWrap(true);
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
    setFixedWidth(360);
}

void GenerationProgress::showRunning(int pagesReady) {
    running_ = true;
    label_->setText(pagesReadyText(pagesReady));
    button_->setText(QStringLiteral("Cancelar"));
    adjustSize();
}

void GenerationProgress::showCancelled(int pagesKept) {
    running_ = false;
    QString text = QStringLiteral("A geração do relatório foi cancelada.");
    if (pagesKept == 1)
        text += QStringLiteral("\nA página já gerada está na tela, mas o relatório está incompleto: "
                               "não pode ser impresso nem salvo. Gere-o novamente para tê-lo inteiro.");
    else if (pagesKept > 1)
        text += QStringLiteral("\nAs %1 páginas já geradas estão na tela, mas o relatório está incompleto: "
                               "não pode ser impresso nem salvo. Gere-o novamente para tê-lo inteiro.")
                    .arg(pagesKept);
    label_->setText(text);
    button_->setText(QStringLiteral("Gerar novamente"));
    adjustSize();
}

void GenerationProgress::showWriting(const QString& what, int page, int total) {
    running_ = true;
    label_->setText(QStringLiteral("%1\nPágina %2 de %3").arg(what).arg(page).arg(total));
    button_->setText(QStringLiteral("Cancelar"));
    adjustSize();
}

QString GenerationProgress::text() const { return label_->text(); }

}  // namespace report
