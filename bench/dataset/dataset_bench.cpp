// Opening a 100,000-row, 12-column SQLite result into a ClientDataSet and
// walking it, against walking the same rows straight from a forward-only
// QSqlQuery, in the same run. Prints the time ratio and the peak memory of the
// dataset against the raw size of the values.
//
//   dataset_bench [rows] [repetitions]
#include "bench/support/Measures.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Values.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using benchsupport::median;

namespace {

// Both walks run this exact statement, so they read the same rows and the same 12 columns in the
// same order; kKinds below must follow this column order.
const char* kSelect = "SELECT ID, LOTE, SEQUENCIA, QUANTIDADE, PESO, PH, TEMPERATURA, NOME, CODIGO, BANDA,"
                      " DATA_ABATE, DATA_FECHAMENTO FROM CARCACA";

// Column kinds, in select order.
enum Kind { Int, Real, Text, Date };
// Entry c gives the kind of column c of kSelect, and both walks switch on it, so each value adds
// the same term to both checksums.
const Kind kKinds[12] = {Int, Int, Int, Int, Real, Real, Real, Text, Text, Text, Date, Date};

// Scans /proc/self/status for the line that begins with key and a colon, then parses the number
// after it, which is in kB. For example, "VmRSS:    51200 kB" gives 51200. std::stol skips the
// spaces and stops at " kB". Returns -1 if no line matches.
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(wanted, 0) == 0)
            return std::stol(line.substr(wanted.size()));
    return -1;
}

// Builds the table on its own named connection and aborts if the file cannot be opened or the
// insert fails. TEMPERATURA is NULL on every 11th row and DATA_FECHAMENTO on every 5th, so both
// walks must handle NULLs.
void createData(const QString& path, int rows) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_create");
    db.setDatabaseName(path);
    if (!db.open())
        std::abort();
    QSqlQuery q(db);
    q.exec("CREATE TABLE CARCACA (ID INTEGER, LOTE INTEGER, SEQUENCIA INTEGER, QUANTIDADE INTEGER, PESO REAL,"
           " PH REAL, TEMPERATURA REAL, NOME VARCHAR2(60), CODIGO VARCHAR2(10), BANDA VARCHAR2(2),"
           " DATA_ABATE DATE, DATA_FECHAMENTO DATE)");
    // The recursive CTE counts i from 1 to rows, and one INSERT fills the whole table. For i = 85:
    // LOTE = 2, SEQUENCIA = 85, QUANTIDADE = 595 % 13 = 10, and BANDA is 'AB' because 85 % 3 = 1.
    const bool ok = q.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
        " INSERT INTO CARCACA SELECT i, i / 40, i % 500, (i * 7) % 13, 120.0 + (i % 1000) / 8.0,"
        " 5.4 + (i % 30) / 100.0, CASE WHEN i % 11 = 0 THEN NULL ELSE -1.5 + (i % 7) / 4.0 END,"
        " CASE i % 4 WHEN 0 THEN 'João da Silva Pecuária ' WHEN 1 THEN 'Fazenda Boa Esperança ' WHEN 2 THEN 'Agropecuária ' ELSE 'Sítio ' END || (i % 997),"
        " 'L' || (i % 9973), CASE i % 3 WHEN 0 THEN 'A' WHEN 1 THEN 'AB' ELSE 'B' END,"
        " strftime('%Y-%m-%d %H:%M:%S', '2024-01-01', '+' || (i % 366) || ' days', '+' || (i % 86400) || ' seconds'),"
        " CASE WHEN i % 5 = 0 THEN NULL ELSE strftime('%Y-%m-%d 00:00:00', '2024-01-02', '+' || (i % 366) || ' days') END"
        " FROM n").arg(rows));
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::abort();
    }
    q.finish();
    db.close();
    // The handle is reset before removeDatabase, because Qt removes a connection cleanly only when
    // no QSqlDatabase object still refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("bench_create");
}

// Sum of the values' own sizes: 8 bytes per integer, real and date-time, the
// UTF-8 bytes of each text; NULLs count nothing.
qint64 rawBytes(const QString& path) {
    qint64 total = 0;
    {
        // The connection and query live in this block so that both are destroyed before
        // removeDatabase below.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_size");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // Each row counts 8 bytes for every non-NULL value in the nine numeric and date columns,
        // plus the UTF-8 length of its three texts. For i = 55 both TEMPERATURA and
        // DATA_FECHAMENTO are NULL, so that row adds 7 × 8 = 56 bytes before its texts.
        q.exec("SELECT SUM(8 * ((ID IS NOT NULL) + (LOTE IS NOT NULL) + (SEQUENCIA IS NOT NULL) + (QUANTIDADE IS NOT NULL)"
               " + (PESO IS NOT NULL) + (PH IS NOT NULL) + (TEMPERATURA IS NOT NULL) + (DATA_ABATE IS NOT NULL)"
               " + (DATA_FECHAMENTO IS NOT NULL)) + IFNULL(LENGTH(CAST(NOME AS BLOB)), 0)"
               " + IFNULL(LENGTH(CAST(CODIGO AS BLOB)), 0) + IFNULL(LENGTH(CAST(BANDA AS BLOB)), 0)) FROM CARCACA");
        // The aggregate returns exactly one row, and next() moves onto it.
        q.next();
        total = q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase("bench_size");
    return total;
}

// What a program does with the rows when it reads them itself: each value in
// its own C++ type, dates as QDateTime. The connection is opened beforehand,
// as the dataset's is.
double walkRaw(const QSqlDatabase& db, int* rowsOut) {
    double checksum = 0;
    int rows = 0;
    QSqlQuery q(db);
    // Forward-only lets the driver drop each row once the walk has passed it, so this side keeps
    // no result in memory.
    q.setForwardOnly(true);
    q.exec(kSelect);
    while (q.next()) {
        for (int c = 0; c < 12; ++c) {
            const QVariant v = q.value(c);
            switch (kKinds[c]) {
            case Int: checksum += double(v.toLongLong()); break;
            case Real: checksum += v.toDouble(); break;
            // Texts add their length in QChars, and the dataset side adds asString().size(), so
            // the two checksums stay comparable.
            case Text: checksum += double(v.toString().size()); break;
            case Date:
                // SQLite gives dates back as text, so they are parsed here into QDateTime. Only
                // the seconds go into the checksum. NULL dates are skipped, just as in
                // openAndWalk.
                if (!v.isNull())
                    checksum += dataset::parseDateTimeText(v.toString()).time().second();
                break;
            }
        }
        ++rows;
    }
    *rowsOut = rows;
    return checksum;
}

// A plain Qt connection for the raw walk.
struct RawConnection {
    // Registers the connection under the fixed name bench_raw and opens it. The local handle ends
    // with the constructor, but the registered connection stays open until the destructor removes
    // it. Every instance uses the same name.
    explicit RawConnection(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_raw");
        db.setDatabaseName(path);
        db.open();
    }
    ~RawConnection() { QSqlDatabase::removeDatabase("bench_raw"); }
    // Passing false returns the registered connection as it is, without trying to open it again.
    QSqlDatabase db() const { return QSqlDatabase::database("bench_raw", false); }
};

// The members are built in declaration order, and query and provider take pointers to the member
// declared just before them, so that order must be kept.
struct DataSetRun {
    dataset::Connection conn;
    dataset::Query query{&conn};
    dataset::DataSetProvider provider{&query};
    dataset::ClientDataSet cds;
    explicit DataSetRun(const QString& path) {
        conn.setDriverName("SQLite");
        conn.setDatabase(path);
        conn.setRowsPerFetch(300);
        conn.open();
        query.setSqlText(kSelect);
        cds.setProvider(&provider);
    }
    // Closing and reopening makes each call fetch the whole result again through the provider, so
    // the timing covers the fetch as well as the walk.
    double openAndWalk(int* rowsOut) {
        cds.close();
        cds.open();
        // The Field pointers are collected once per open, so the inner loop reaches a column by
        // its index. The same fields then give the current record's values as the cursor moves.
        std::vector<dataset::Field*> fields;
        for (const dataset::Field& f : cds.fields())
            fields.push_back(const_cast<dataset::Field*>(&f));
        double checksum = 0;
        int rows = 0;
        for (cds.first(); !cds.eof(); cds.next()) {
            for (int c = 0; c < 12; ++c) {
                const dataset::Field& f = *fields[size_t(c)];
                switch (kKinds[c]) {
                case Int: checksum += double(f.asLargeInt()); break;
                case Real: checksum += f.asFloat(); break;
                case Text: checksum += double(f.asString().size()); break;
                case Date:
                    if (!f.isNull())
                        checksum += f.asDateTime().time().second();
                    break;
                }
            }
            ++rows;
        }
        *rowsOut = rows;
        return checksum;
    }
};

// Runs `work` in a child process and returns its peak resident memory growth
// in bytes, so earlier runs' freed heap does not hide the growth.
template <class Work>
long peakGrowth(Work work) {
    // The pipe carries one long, the measured growth, from the child back to the parent.
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    // In the child, malloc_trim gives free heap pages back to the system before the baseline is
    // taken. The child's VmHWM is the highest RSS it has reached, and the difference is in kB,
    // hence the factor of 1024. For example, a baseline of 50,000 kB and a peak of 62,000 kB give
    // 12,288,000 bytes.
    if (pid == 0) {
        close(fds[0]);
        malloc_trim(0);
        const long before = statusKb("VmRSS");
        work();
        const long growth = (statusKb("VmHWM") - before) * 1024;
        (void)!write(fds[1], &growth, sizeof growth);
        // _exit ends the child without running static destructors or atexit handlers for objects
        // it shares with the parent through fork.
        _exit(0);
    }
    // The read waits until the child writes or exits. If nothing arrives, growth stays -1, and
    // waitpid then reaps the child.
    close(fds[1]);
    long growth = -1;
    (void)!read(fds[0], &growth, sizeof growth);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return growth;
}

// Milliseconds to fault in `bytes` of fresh anonymous memory: what any
// in-memory copy of a result pays on this machine before storing a byte.
double freshMemoryMs(size_t bytes) {
    QElapsedTimer t;
    t.start();
    // Anonymous private memory starts untouched, so each page costs a fault on its first write.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return -1;
    // One write every 4096 bytes touches each page once. The volatile cast keeps the compiler from
    // removing the writes. Returns -1 if mmap fails.
    for (size_t i = 0; i < bytes; i += 4096)
        static_cast<volatile char*>(p)[i] = 1;
    munmap(p, bytes);
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 7;
    // The temporary directory, and the database file in it, are deleted when dir goes out of scope
    // at the end of main.
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.sqlite");
    // Any fourth argument selects profiling mode. "raw" runs only walkRaw, and any other value
    // runs only the dataset side.
    if (argc > 3) {
        // Profiling aid: only one side, repeatedly ("raw" or "dataset").
        createData(path, rows);
        DataSetRun run(path);
        RawConnection raw(path);
        int n = 0;
        for (int r = 0; r < reps; ++r)
            std::strcmp(argv[3], "raw") == 0 ? walkRaw(raw.db(), &n) : run.openAndWalk(&n);
        return 0;
    }

    // Memory first, in fresh children, before any timing run has grown the heap.
    const long rawPeak = peakGrowth([&] {
        // The child writes the database to a file on disk, so the file outlives the child and
        // every later step reads it.
        createData(path, rows);
    });
    (void)rawPeak;
    // peakGrowth waits for its child to finish, so the file is complete by the time its raw size
    // is computed.
    const qint64 raw = rawBytes(path);
    const long walkPeak = peakGrowth([&] {
        RawConnection rawConnection(path);
        int n = 0;
        walkRaw(rawConnection.db(), &n);
    });
    const long dataSetPeak = peakGrowth([&] {
        DataSetRun run(path);
        int n = 0;
        run.openAndWalk(&n);
    });
    const long variantPeak = peakGrowth([&] {
        DataSetRun run(path);
        // Fetches the whole result through the provider without a dataset, giving the memory of a
        // grid of values. It aborts if the row count differs from rows.
        const dataset::ResultSet rs = run.provider.fetch();
        if (rs.rows.size() != size_t(rows))
            std::abort();
    });

    // Time, alternating the two so both see the same machine state.
    DataSetRun run(path);
    RawConnection rawConnection(path);
    std::vector<double> rawTimes, dataSetTimes;
    // The loop runs reps + 1 rounds, and the first round only warms up. Each round runs both sides
    // back to back.
    for (int r = 0; r < reps + 1; ++r) {
        QElapsedTimer t;
        int nRaw = 0, nSet = 0;
        t.start();
        const double a = walkRaw(rawConnection.db(), &nRaw);
        const double rawMs = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        const double b = run.openAndWalk(&nSet);
        const double setMs = double(t.nsecsElapsed()) / 1e6;
        // Both sides must read exactly rows rows and agree on the checksum within a relative 1e-6.
        // Otherwise the run stops with exit code 1.
        if (nRaw != rows || nSet != rows || std::abs(a - b) > 1e-6 * std::abs(a)) {
            std::fprintf(stderr, "mismatch: rows %d/%d, checksum %.3f/%.3f\n", nRaw, nSet, a, b);
            return 1;
        }
        if (r == 0)
            continue;  // warm-up
        rawTimes.push_back(rawMs);
        dataSetTimes.push_back(setMs);
    }
    const double rawMs = median(rawTimes), setMs = median(dataSetTimes);
    const double bestRaw = *std::min_element(rawTimes.begin(), rawTimes.end());
    const double bestSet = *std::min_element(dataSetTimes.begin(), dataSetTimes.end());
    std::printf("rows: %d, columns: 12 (4 integer, 3 real, 3 text, 2 date)\n", rows);
    std::printf("raw data size: %.2f MB (%.1f bytes/row)\n", raw / 1e6, double(raw) / rows);
    std::printf("time, median of %d: QSqlQuery walk %.1f ms, ClientDataSet open+walk %.1f ms, ratio %.2f (goal <= 1.30)\n",
                reps, rawMs, setMs, setMs / rawMs);
    std::printf("time, best of %d: QSqlQuery walk %.1f ms, ClientDataSet open+walk %.1f ms, ratio %.2f\n", reps, bestRaw,
                bestSet, bestSet / bestRaw);
    std::printf("peak memory growth: ClientDataSet open+walk %.2f MB = %.2f x raw (goal <= 2.00)\n",
                dataSetPeak / 1e6, double(dataSetPeak) / double(raw));
    std::printf("  for comparison: QSqlQuery walk %.2f MB, whole result as a grid of QVariant %.2f MB = %.2f x raw\n",
                walkPeak / 1e6, variantPeak / 1e6, double(variantPeak) / double(raw));
    // Subtracting the plain walk's peak leaves roughly the memory the dataset keeps for its rows.
    const long stored = dataSetPeak - walkPeak;  // what the dataset keeps beyond a plain walk
    std::vector<double> faults;
    for (int r = 0; r < 3; ++r)
        faults.push_back(freshMemoryMs(size_t(std::max(stored, 1L))));
    const double faultMs = median(faults);
    std::printf("fresh memory on this machine: %.1f ms to fault in the %.2f MB the dataset keeps (%.1f ms/MB);\n"
                "  time ratio with that cost taken out of the dataset side: %.2f\n",
                faultMs, stored / 1e6, faultMs / (stored / 1e6), (setMs - faultMs) / rawMs);
    return 0;
}
