// The printed map of a generated demo day, read back with pdftotext, for a
// company that judges each half and one that judges whole carcasses: every
// row printed once under its own chamber, the per-lot and per-chamber counts,
// the summary's totals and the legends.
#include "ChamberFormDatabase.h"
#include "PdfPages.h"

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
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>

using namespace chamberform;
using Window = TF_RMapeamentoCamaraResfriamentoV6;

namespace {

QList<int> numbers(const QString& text)
{
    static const QRegularExpression n(QStringLiteral("\\d+"));
    QList<int> out;
    for (const auto& m : n.globalMatch(text))
        out << m.captured().toInt();
    return out;
}

// The legend lines ("CODE - description") between a title and the next title
// or the page's foot; a legend continued on a further page repeats its title
// there (it ran on under the summary's headings with no title before), so
// every part of it is read.
std::set<QString> legendCodes(const QString& text, const QString& title)
{
    std::set<QString> codes;
    static const QRegularExpression line(QStringLiteral("^\\s*(\\S+) - "));
    for (qsizetype start = text.indexOf(title); start >= 0; start = text.indexOf(title, start + title.size())) {
        for (const QString& l : text.mid(start + title.size()).split(QLatin1Char('\n'))) {
            if (l.contains(QStringLiteral("Legenda ")) || l.contains(QStringLiteral("QUENDARA")))
                break;
            const auto m = line.match(l);
            if (m.hasMatch())
                codes.insert(m.captured(1));
        }
    }
    return codes;
}

// Halves (whole carcasses when the company does not judge halves) hanging in
// each active chill chamber for a line and day, counted straight from the
// database file: number of the chamber -> count. Only halves with a
// typification and a destination are printable.
std::map<int, int> halvesPerChamber(const QString& path, int line, const QString& day, bool judgesHalves)
{
    static const char* const kSql = R"(
SELECT C.NUMERO_CAMARA, COUNT(*) FROM (
  SELECT R.ID_ENDERECO_ALMOXARIFADO AS ADDR, R.ID_TIPIFICACAO AS TIP,
         COALESCE(R.PROCEDENCIA_CAMARA, R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE) AS DEST
    FROM REGISTRO_ABATE R JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
    JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
   WHERE OC.ID_LINHA_PRODUCAO = ?1 AND R.DATA_ABATE = ?2
  UNION ALL
  SELECT R.ID_ENDERECO_ALMOXARIFADO_B, R.ID_TIPIFICACAO_B,
         COALESCE(R.PROCEDENCIA_CAMARA_B, R.PROCEDENCIA_CLASSFINAL_B, L.ID_DESTINO_ABATE)
    FROM REGISTRO_ABATE R JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
    JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
   WHERE OC.ID_LINHA_PRODUCAO = ?1 AND R.DATA_ABATE = ?2 AND ?3 = 1
) H
JOIN ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = H.ADDR
JOIN CAMARA C ON C.ID_CAMARA = E.ID_CAMARA
JOIN TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = H.TIP
JOIN DESTINO_ABATE D ON D.ID_DESTINO_ABATE = H.DEST
WHERE C.ATIVO = 1 AND C.TIPO_CAMARA = 'C'
GROUP BY C.NUMERO_CAMARA)";
    std::map<int, int> counts;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return counts;
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), kSql, -1, &stmt, nullptr) != SQLITE_OK)
        return counts;
    const QByteArray stored = day.toUtf8();
    sqlite3_bind_int(stmt, 1, line);
    sqlite3_bind_text(stmt, 2, stored.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 3, judgesHalves ? 1 : 0);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        counts[sqlite3_column_int(stmt, 0)] = sqlite3_column_int(stmt, 1);
    sqlite3_finalize(stmt);
    return counts;
}

// Chooses the line through the combo (its list closing, as a user's choice
// does) and prints the map to a PDF file; the messages the run showed.
QStringList printLine(Window& w, int line, const QString& pdf)
{
    w.DBLookupComboBoxLinha->setKeyValue(line);
    w.DBLookupComboBoxLinha->hidePopup();
    QFile::remove(pdf);
    w.printer()->setOutputFormat(QPrinter::PdfFormat);
    w.printer()->setOutputFileName(pdf);
    ui::MessageRecorder messages;
    QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
    return messages.texts();
}

// What a printed map says about its company's switches: the chamber total's
// wording, the side codes of its rows and whether the emission date shows.
struct PrintedSwitches {
    bool halvesWording = false;
    bool wholeWording = false;
    std::set<QString> sides;
    bool emission = false;
};

PrintedSwitches printedSwitches(const QString& text)
{
    PrintedSwitches p;
    p.halvesWording = text.contains(QStringLiteral("Total de Meias Carcaças na Câmara:"));
    p.wholeWording = text.contains(QStringLiteral("Total de Carcaças na Câmara:"));
    p.emission = text.contains(QStringLiteral("Emissão:"));
    static const QRegularExpression row(QStringLiteral("(?:^|\\s)\\d+\\s+\\d+\\s+(AB|A|B)\\s"));
    for (const auto& m : row.globalMatch(text))
        p.sides.insert(m.captured(1));
    return p;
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
        summary_ = writeGeneratedDay(QStringLiteral("demo_day.db"), 160, 4, 2, path_);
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
        const QString pdf = QDir::current().absoluteFilePath(judgesHalves ? "demo_halves.pdf" : "demo_whole.pdf");
        const QStringList messages = printLine(w, company->slaughterLines.front(), pdf);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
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

        // Both chamber totals agree with the database itself, not only with the datasets.
        const std::map<int, int> stored = halvesPerChamber(
            path_, company->slaughterLines.front(), day_.toString("yyyy-MM-dd 00:00:00"), judgesHalves);
        QVERIFY(!stored.empty());
        QCOMPARE(headerTotal, stored);
        QCOMPARE(perChamber, stored);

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

    // The line list holds lines of several companies; the wording of the
    // chamber total and the emission date follow the company of the line being
    // printed, whichever line was current when the window showed.
    void switchesFollowThePrintedLinesCompany()
    {
        const demo::GeneratedCompany* halves = nullptr;
        const demo::GeneratedCompany* whole = nullptr;
        for (const auto& c : summary_.companies) {
            if (!c.permitted || !c.hasParameters || c.carcasses == 0 || c.slaughterLines.empty())
                continue;
            (c.judgesEachHalf ? halves : whole) = &c;
        }
        QVERIFY(halves && whole);
        // Opposite switches, so that a map with one company's settings shows.
        QVERIFY(halves->printsEmissionDate != whole->printsEmissionDate);

        for (const demo::GeneratedCompany* host : {halves, whole}) {
            LibraryOnDatabase db(path_, host->code);
            Window w;
            w.show();
            w.cxDateEditDataAbate->setDate(day_);
            QCOMPARE(w.DBLookupComboBoxLinha->keyValue().toInt(), host->slaughterLines.front());
            const demo::GeneratedCompany* other = host == halves ? whole : halves;
            // Print the other company's line, then the host's, then the other's again.
            int n = 0;
            for (const demo::GeneratedCompany* printedCompany : {other, host, other}) {
                const QString pdf = QDir::current().absoluteFilePath(
                    QStringLiteral("switches_%1_%2.pdf").arg(host->code).arg(++n));
                const QStringList messages = printLine(w, printedCompany->slaughterLines.front(), pdf);
                QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
                const PrintedSwitches p = printedSwitches(pdfPages(pdf).join(QLatin1Char('\f')));
                const bool eachHalf = printedCompany->judgesEachHalf;
                QCOMPARE(p.halvesWording, eachHalf);
                QCOMPARE(p.wholeWording, !eachHalf);
                QCOMPARE(p.sides, eachHalf ? (std::set<QString>{"A", "B"}) : (std::set<QString>{"AB"}));
                QCOMPARE(p.emission, printedCompany->printsEmissionDate);
            }
        }
    }
};

QTEST_MAIN(ChamberFormDemoDay)
#include "test_chamber_form_demo_day.moc"
