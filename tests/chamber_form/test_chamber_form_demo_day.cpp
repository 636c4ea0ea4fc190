// The printed map of a generated demo day, read back with pdftotext, for a
// company that judges each half and one that judges whole carcasses: every
// row printed once under its own chamber, the per-lot and per-chamber counts,
// the summary's totals and the legends.
#include "ChamberFormDatabase.h"

#include "demo/DayGenerator.h"
#include "platform/ui/MessageBox.h"
#include "reports/chamber_mapping/DateMaskEdit.h"
#include "reports/chamber_mapping/LegendItems.h"
#include "reports/chamber_mapping/LookupComboBox.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "reports/chamber_mapping/design/ppRel.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include <map>
#include <set>

using namespace chamberform;
using Window = TF_RMapeamentoCamaraResfriamentoV6;

namespace {

QStringList pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QList<int> numbers(const QString& text)
{
    static const QRegularExpression n(QStringLiteral("\\d+"));
    QList<int> out;
    for (const auto& m : n.globalMatch(text))
        out << m.captured().toInt();
    return out;
}

// The legend lines ("CODE - description") between a title and the next title.
std::set<QString> legendCodes(const QString& text, const QString& title)
{
    std::set<QString> codes;
    const qsizetype start = text.indexOf(title);
    if (start < 0)
        return codes;
    static const QRegularExpression line(QStringLiteral("^\\s*(\\S+) - "));
    for (const QString& l : text.mid(start + title.size()).split(QLatin1Char('\n'))) {
        if (l.contains(QStringLiteral("Legenda ")) || l.contains(QStringLiteral("QUENDARA")))
            break;
        const auto m = line.match(l);
        if (m.hasMatch())
            codes.insert(m.captured(1));
    }
    return codes;
}

}  // namespace

class ChamberFormDemoDay : public QObject {
    Q_OBJECT
    QString path_;
    demo::DaySummary summary_;
    QDate day_{2024, 3, 5};

private slots:
    void initTestCase()
    {
        path_ = QDir::current().absoluteFilePath(QStringLiteral("demo_day.db"));
        demo::DayOptions options;
        options.carcasses = 160;
        options.chambers = 4;
        options.lines = 2;
        options.rolePassword = testRolePassword().toStdString();
        summary_ = demo::writeDemoDatabase(path_.toStdString(), options);
    }

    void everyRowOnceAndTheCountsAgree_data()
    {
        QTest::addColumn<bool>("judgesHalves");
        QTest::newRow("halves judged on their own") << true;
        QTest::newRow("whole carcasses") << false;
    }

    void everyRowOnceAndTheCountsAgree()
    {
        QFETCH(bool, judgesHalves);
        const demo::GeneratedCompany* company = nullptr;
        for (const auto& c : summary_.companies)
            if (c.judgesEachHalf == judgesHalves && c.permitted && c.hasParameters && c.carcasses > 0 &&
                !c.slaughterLines.empty())
                company = &c;
        QVERIFY(company);
        LibraryOnDatabase db(path_, company->code);
        Window w;
        w.show();
        w.cxDateEditDataAbate->setDate(day_);
        w.DBLookupComboBoxLinha->setKeyValue(company->slaughterLines.front());
        w.DBLookupComboBoxLinha->hidePopup();
        const QString pdf = QDir::current().absoluteFilePath(judgesHalves ? "demo_halves.pdf" : "demo_whole.pdf");
        QFile::remove(pdf);
        w.printer()->setOutputFormat(QPrinter::PdfFormat);
        w.printer()->setOutputFileName(pdf);
        ui::MessageRecorder messages;
        QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        // The company's logo was loaded into the page header.
        QCOMPARE(w.ppRel().ppImage2->tag, 1);
        QVERIFY(!w.ppRel().ppImage2->picture.isNull());

        // What the datasets hold: chamber number -> detail rows "lot/seq/band".
        std::map<int, std::multiset<QString>> expected;
        std::map<int, std::set<int>> expectedLots;
        dataset::ClientDataSet& chambers = w.cds_Relatorio;
        dataset::ClientDataSet& detail = w.cds_classificado;
        for (int r = 1; r <= chambers.recordCount(); ++r) {
            chambers.setRecNo(r);
            const int number = chambers.fieldByName("NUMERO_CAMARA").asInteger();
            for (int d = 0; d < detail.recordCount(); ++d) {
                const int lot = detail.valueAt(d, detail.fieldByName("SEQ_LOTE").index()).toInt();
                expected[number].insert(QStringLiteral("%1/%2/%3")
                                            .arg(lot)
                                            .arg(detail.valueAt(d, detail.fieldByName("SEQUENCIA_ABATE").index()).toInt())
                                            .arg(detail.valueAt(d, detail.fieldByName("BANDA").index()).toString()));
                expectedLots[number].insert(lot);
            }
        }
        QVERIFY(expected.size() >= 2);

        const QStringList pages = pdfPages(pdf);
        QVERIFY(!pages.isEmpty());
        static const QRegularExpression chamberHeader(QStringLiteral("Câmara: +(\\d+) - "));
        static const QRegularExpression row(QStringLiteral("(?:^|\\s)(\\d+)\\s+(\\d+)\\s+(AB|A|B)\\s"));
        static const QRegularExpression total(QStringLiteral("TOTAL:\\s+(\\d+)"));
        static const QRegularExpression chamberTotal(QStringLiteral("na Câmara:\\s+(\\d+)"));
        const QString wording = judgesHalves ? QStringLiteral("Total de Meias Carcaças na Câmara:")
                                             : QStringLiteral("Total de Carcaças na Câmara:");
        std::map<int, std::multiset<QString>> printed;
        std::map<int, int> totalsSum, totalsCount, headerTotal;
        std::map<int, std::set<int>> headerLots;
        QString summaryText;
        int current = -1;
        for (const QString& page : pages) {
            QVERIFY(page.contains("Mapeamento de Câmaras de Resfriamento"));
            QVERIFY(page.contains("Linha Produção:"));
            const auto header = chamberHeader.match(page);
            if (!header.hasMatch()) {  // the summary
                summaryText += page;
                continue;
            }
            QVERIFY(page.contains(wording));
            current = header.captured(1).toInt();
            const auto t = chamberTotal.match(page);
            if (t.hasMatch() && !headerTotal.count(current))
                headerTotal[current] = t.captured(1).toInt();
            for (const QString& line : page.split('\n')) {
                const qsizetype at = line.indexOf(QStringLiteral("Identificação dos Lotes:"));
                if (at >= 0)
                    for (int lot : numbers(line.mid(at + 24)))
                        headerLots[current].insert(lot);
                for (const auto& m : row.globalMatch(line))
                    printed[current].insert(QStringLiteral("%1/%2/%3").arg(m.captured(1), m.captured(2), m.captured(3)));
                for (const auto& m : total.globalMatch(line)) {
                    totalsSum[current] += m.captured(1).toInt();
                    ++totalsCount[current];
                }
            }
        }
        for (const auto& [number, rows] : expected) {
            QCOMPARE(printed[number], rows);  // each row once, under its own chamber
            QCOMPARE(totalsSum[number], int(rows.size()));
            QCOMPARE(totalsCount[number], int(expectedLots[number].size()));
            QCOMPARE(headerTotal[number], int(rows.size()));
            QCOMPARE(headerLots[number], expectedLots[number]);
        }
        QCOMPARE(printed.size(), expected.size());

        // Summary: rows per chamber, totals equal to the sum of the rows.
        static const QRegularExpression summaryRow(QStringLiteral("^\\s*(\\d+) - .*\\s(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*$"));
        static const QRegularExpression totalsRow(QStringLiteral("^\\s*Total\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*$"));
        int sumTotal = 0, sumDeclassified = 0, sumClassified = 0;
        std::map<int, int> perChamber;
        QList<int> grand;
        for (const QString& line : summaryText.split('\n')) {
            if (const auto m = summaryRow.match(line); m.hasMatch()) {
                perChamber[m.captured(1).toInt()] += m.captured(2).toInt();
                sumTotal += m.captured(2).toInt();
                sumDeclassified += m.captured(3).toInt();
                sumClassified += m.captured(4).toInt();
                QCOMPARE(m.captured(2).toInt(), m.captured(3).toInt() + m.captured(4).toInt());
            } else if (const auto t = totalsRow.match(line); t.hasMatch()) {
                grand = {t.captured(1).toInt(), t.captured(2).toInt(), t.captured(3).toInt()};
            }
        }
        QCOMPARE(grand, (QList<int>{sumTotal, sumDeclassified, sumClassified}));
        for (const auto& [number, rows] : expected)
            QCOMPARE(perChamber[number], int(rows.size()));

        // Legends: exactly the codes the summary holds.
        std::set<QString> classifications, statuses, anomalies;
        dataset::ClientDataSet& resumo = w.cds_Resumo;
        for (int r = 0; r < resumo.recordCount(); ++r) {
            classifications.insert(resumo.valueAt(r, resumo.fieldByName("CLASSIFICACAO_RASTREABILIDADE").index()).toString());
            for (const QString& s : chambermapping::splitLegendItems(resumo.valueAt(r, resumo.fieldByName("STATUS").index()).toString()))
                statuses.insert(s);
            for (const QString& a : chambermapping::splitLegendItems(resumo.valueAt(r, resumo.fieldByName("ANOMALIAS").index()).toString()))
                anomalies.insert(a);
        }
        // The qualifications' legend lists destinations of type 'P' only.
        std::set<QString> qualifications;
        const QStringList typeP =
            db.secondColumn("SELECT 0, SIGLA FROM ZOLTA_PEC.DESTINO_ABATE WHERE TIPO_DESTINO = 'P'");
        for (const QString& c : classifications)
            if (typeP.contains(c))
                qualifications.insert(c);
        QVERIFY(!qualifications.empty());
        QCOMPARE(legendCodes(summaryText, "Legenda Habilitações"), qualifications);
        QCOMPARE(legendCodes(summaryText, "Legenda Conforme Para"), statuses);
        QCOMPARE(legendCodes(summaryText, "Legenda Anomalias"), anomalies);
    }
};

QTEST_MAIN(ChamberFormDemoDay)
#include "test_chamber_form_demo_day.moc"
