// Every way the engine writes a file (PDF output, a printer aimed at a file, the
// viewer's print to a file) replaces the file only when the new one is complete:
// a disk that fills up, or a folder that does not exist, is an error in words
// for the user and leaves the old file exactly as it was.
#include "PdfText.h"
#include "SampleReport.h"

#include "platform/report/PdfOutput.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportViewer.h"
#include "tests/support/FileSizeLimit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPrinter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace report;

namespace {

using Output = std::function<void(SampleReport&, const QString& file)>;

struct Way {
    const char* name;
    Output write;
};

const Way kWays[] = {
    {"pdf", [](SampleReport& s, const QString& f) { printToPdf(s.report, f); }},
    {"printer to file",
     [](SampleReport& s, const QString& f) {
         QPrinter printer(QPrinter::HighResolution);
         printer.setOutputFileName(f);
         printReport(s.report, printer);
     }},
    {"viewer print to file",
     [](SampleReport& s, const QString& f) {
         ReportViewer viewer;
         viewer.setReport(&s.report);
         viewer.renderReport();
         viewer.setPrinterSetup([f](QPrinter& p) {
             p.setOutputFileName(f);
             return true;
         });
         ASSERT_TRUE(viewer.print());
     }},
};

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

class OutputFile : public ::testing::TestWithParam<Way> {
protected:
    QTemporaryDir dir;
    QString target() const { return dir.filePath(QStringLiteral("mapa.pdf")); }
    void writeOld() {
        QFile f(target());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("o mapa de ontem, que precisa sobreviver");
    }
};

TEST_P(OutputFile, ReplacesTheOldFileWithACompleteOne) {
    writeOld();
    SampleReport sample;
    GetParam().write(sample, target());
    const QVector<PdfPage> pages = readPdf(target());
    EXPECT_GE(pages.size(), 5);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("mapa.pdf")});
}

TEST_P(OutputFile, FullDiskIsAnErrorAndKeepsTheOldFile) {
    writeOld();
    const QByteArray old = contents(target());
    SampleReport sample;
    try {
        testsupport::FileSizeLimit disk(4096);  // a few kB: the PDF runs out midway
        GetParam().write(sample, target());
        ADD_FAILURE() << "a write past the disk's end was reported as success";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Não foi possível gravar o arquivo"))) << e.what();
        EXPECT_TRUE(e.message().contains(target())) << e.what();
    }
    EXPECT_EQ(contents(target()), old);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("mapa.pdf")}) << "a temporary file was left behind";
}

TEST_P(OutputFile, MissingFolderIsAnErrorAndCreatesNothing) {
    SampleReport sample;
    const QString nowhere = dir.filePath(QStringLiteral("nao/existe/mapa.pdf"));
    EXPECT_THROW(GetParam().write(sample, nowhere), ReportError);
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

// Every way of writing takes the target for what the path names: a link is
// followed and kept, a FIFO receives the whole file and stays a FIFO, a folder
// is refused and left alone.
TEST_P(OutputFile, LinkIsFollowedAndKept) {
    writeOld();
    const QString link = dir.filePath(QStringLiteral("atalho.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("mapa.pdf"), link));
    SampleReport sample;
    GetParam().write(sample, link);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target());
    EXPECT_GE(readPdf(target()).size(), 5);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("atalho.pdf"), QStringLiteral("mapa.pdf")}));
}

TEST_P(OutputFile, FifoReceivesTheWholeFile) {
    const QString fifo = dir.filePath(QStringLiteral("saida.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.start(QStringLiteral("cat"), {fifo});
    ASSERT_TRUE(reader.waitForStarted(10000));
    SampleReport sample;
    GetParam().write(sample, fifo);
    // The viewer handles events while it writes, so the reader's end may
    // already have been taken in by then.
    if (reader.state() != QProcess::NotRunning)
        ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader.exitCode(), 0);
    const QByteArray received = reader.readAllStandardOutput();
    EXPECT_TRUE(received.startsWith("%PDF-"));
    EXPECT_TRUE(received.trimmed().endsWith("%%EOF"));
    QFile copy(dir.filePath(QStringLiteral("recebido.pdf")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(received);
    copy.close();
    EXPECT_GE(readPdf(copy.fileName()).size(), 5);
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

TEST_P(OutputFile, FolderIsRefusedAndLeftAlone) {
    const QString folder = dir.filePath(QStringLiteral("mapa.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SampleReport sample;
    try {
        GetParam().write(sample, folder);
        ADD_FAILURE() << "a folder was taken as a file";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("é uma pasta"))) << e.what();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(Ways, OutputFile, ::testing::ValuesIn(kWays), [](const auto& info) {
    QString n = QString::fromLatin1(info.param.name);
    return n.replace(u' ', u'_').toStdString();
});

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // the printer and the viewer need widgets
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
