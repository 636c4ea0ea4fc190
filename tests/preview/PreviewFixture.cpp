/*
 * Builds the shared pieces the preview tests use: a sample report over an in-memory pipeline, PDF
 * text read back through pdftotext, optional screenshots, a polling hook on the modal preview, and
 * per-user settings redirected to a temporary folder.
 */
#include "tests/preview/PreviewFixture.h"

#include "forms/U_Preview7.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QThread>
#include <QTimer>

SmallReport::SmallReport(int count)
{
    for (int i = 1; i <= count; ++i)
        rows.addRow({i, QStringLiteral("Linha %1").arg(i)});
    rel.pipeline = &rows;
    auto& header = rel.pageHeader();
    header.height = 15;
    auto& title = header.add<report::Label>("ppTitulo");
    title.setCaption(QStringLiteral("Relatório de teste"));
    title.setGeometry(0, 2, 120, 8);
    title.font = {"Arial", 14, true};
    auto& detail = rel.detail();
    detail.height = 7;
    // Read at print time, so a test may set delayPerRowMs after construction; the lambda captures
    // this, so the report must not outlive its SmallReport.
    detail.beforePrint = [this] {
        if (delayPerRowMs > 0)
            QThread::msleep(unsigned(delayPerRowMs));
    };
    auto& name = detail.add<report::DBText>("ppNome");
    name.pipeline = &rows;
    name.field = "NOME";
    name.setGeometry(0, 1, 80, 5);
    name.font = {"Arial", 10, false};
    auto& footer = rel.pageFooter();
    footer.height = 10;
    auto& pageNo = footer.add<report::SystemVariable>("ppPagina");
    pageNo.variable = report::SystemVariableType::PageDescription;
    pageNo.setGeometry(0, 2, 80, 5);
    pageNo.font = {"Arial", 9, false};
}

QStringList pdfPages(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // A missing pdftotext, a run past 30 s or a nonzero exit all give an empty list.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // Each page ends with a form feed, so "A\fB\f" splits into three pieces and the empty last one
    // is dropped, leaving two.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

void saveArtefact(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("R08_ARTEFACTS");
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return;
    w->grab().save(dir + QLatin1Char('/') + name);
}

void whenPreviewIsModal(const std::function<void(TCF_Preview7*)>& body, int tries)
{
    QTimer::singleShot(10, [=] {
        auto* preview = qobject_cast<TCF_Preview7*>(QApplication::activeModalWidget());
        const bool ready = preview && preview->executed() && preview->isActiveWindow();
        // Each retry schedules a fresh 10 ms timer; with the default 3000 tries that is about 30 s
        // before it gives up with ready false.
        if (!ready && tries > 0) {
            whenPreviewIsModal(body, tries - 1);
            return;
        }
        // The guard closes the window even when a failed check returns early from body; QPointer
        // skips a window already destroyed.
        const auto closer = qScopeGuard([w = QPointer<TCF_Preview7>(preview)] {
            if (w && w->isVisible())
                w->close();
        });
        if (ready)
            body(preview);
    });
}

TemporarySettings::TemporarySettings()
{
    // Both formats point at the temporary folder, so whichever one QSettings uses stays there.
    for (QSettings::Format f : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(f, QSettings::UserScope, dir_.path());
    clear();
}

void TemporarySettings::clear()
{
    QSettings(QSettings::UserScope, QStringLiteral("R08"), QStringLiteral("R08")).clear();
}
