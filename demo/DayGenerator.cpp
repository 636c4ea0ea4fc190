/*
 * Builds a demo database of one slaughter day, plus a smaller day before, in SQLite.
 * DayWriter::run fills the catalogues, companies, owners and farms, then plans lines and chambers.
 * It then simulates each company's carcasses one by one, writing identification, typification,
 * anomaly, market and slaughter rows. Chamber openings and the role hash come last. Every random
 * value comes from one Random seeded from the options, drawn in a fixed order, so a seed
 * reproduces the same rows. Counters in DayWriter give the surrogate keys, and DaySummary collects
 * what was generated. writeDemoDatabase builds the file under a temporary name inside one
 * transaction, then renames it to the path.
 */
#include "demo/DayGenerator.h"

#include "demo/Bitmap.h"
#include "demo/HostSchema.h"
#include "demo/Random.h"
#include "demo/ReferenceData.h"
#include "demo/RoleHash.h"
#include "demo/Sql.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <stdexcept>

namespace demo {

namespace {

using namespace std::chrono;

// How the EMPRESA logo column is filled: the bitmap behind the 8-byte graphic header, the bare
// bitmap, or NULL.
enum class Logo { WithHeader, Plain, Null };

// One EMPRESA row plus how the generator treats it. dataEmissao and utilizaBanda reach PARAMETROS
// only when hasParameters is set. utilizaBanda 1 with parameters makes the halves be judged apart.
struct CompanyRow {
    int code;
    const char* razao;
    const char* fantasia;
    const char* cnpj;
    const char* sif;
    const char* cidade;
    const char* uf;
    std::uint32_t colour;
    Logo logo;
    bool permitted;
    bool hasParameters;
    int dataEmissao;
    int utilizaBanda;
    std::optional<const char*> lineSif;    // first line's own inspection number
    std::optional<const char*> lineLocal;  // first line's own production place
};

// Company 1 judges each half on its own; 2 judges the whole carcass; 3 has no
// report parameters; 4 is a unit the demo user may not see.
constexpr CompanyRow kCompanies[] = {
    {1, "FRIGORÍFICO BOI FORTE LTDA - ARAGUAÍNA", "BOI FORTE ARAGUAÍNA", "12.345.678/0001-90", "2415", "ARAGUAÍNA",
     "TO", 0x8b1a1a, Logo::WithHeader, true, true, 1, 1, "2415", "ARAGUAÍNA - TO"},
    {2, "FRIGORÍFICO BOI FORTE LTDA - REDENÇÃO", "BOI FORTE REDENÇÃO", "12.345.678/0004-33", "3250", "REDENÇÃO", "PA",
     0x1a4d8b, Logo::Plain, true, true, 0, 0, std::nullopt, "REDENÇÃO - PA"},
    {3, "FRIGORÍFICO VALE DO ARAGUAIA S.A.", "VALE DO ARAGUAIA", "45.678.901/0001-12", "4507", "COLÍDER", "MT", 0,
     Logo::Null, true, false, 0, 0, std::nullopt, std::nullopt},
    {4, "FRIGORÍFICO BOI FORTE LTDA - ROLIM DE MOURA", "BOI FORTE ROLIM DE MOURA", "12.345.678/0007-86", "1940",
     "ROLIM DE MOURA", "RO", 0x2e6b30, Logo::WithHeader, false, true, 1, 1, "1940", std::nullopt},
};
// Only the first entries of kCompanies slaughter, and fewer when --lines or --chambers is smaller.
// The fourth company gets a line but never carcasses.
constexpr int kSlaughteringCompaniesMax = 3;

// Whole days in seconds carry into the date: seconds 90000 on a day gives 01:00:00 of the next
// day.
std::string dateTime(sys_days day, int seconds)
{
    day += days{seconds / 86400};
    seconds %= 86400;
    const year_month_day ymd{day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

// Zero-pads to two digits: 7 becomes "07"; 100 stays "100".
std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Rounds to hundredths, halves away from zero as std::round does.
double round2(double value) { return std::round(value * 100.0) / 100.0; }

// Splits `total` in proportion to `weights` (largest remainder, ties to the
// first), giving each share at least `minimum` when total allows.
std::vector<int> apportion(int total, const std::vector<int>& weights, int minimum = 0)
{
    const int n = static_cast<int>(weights.size());
    std::vector<int> shares(n, 0);
    if (n == 0)
        return shares;
    int rest = total;
    // Minimums are handed out in index order until the total runs out. For example, total 2 over
    // three weights with minimum 1 gives {1, 1, 0} and leaves nothing to share by weight.
    for (int& s : shares) {
        s = std::min(minimum, std::max(rest, 0));
        rest -= s;
    }
    const long long sum = std::accumulate(weights.begin(), weights.end(), 0LL);
    std::vector<long long> remainders(n);
    int given = 0;
    for (int i = 0; i < n; ++i) {
        // Example: total 10, weights {10, 7}: exact shares 100/17 = 5 remainder 15 and 70/17 = 4
        // remainder 2. That gives {5, 4}. The one unit left goes to the larger remainder, giving
        // {6, 4}.
        const long long exact = static_cast<long long>(rest) * weights[i];
        shares[i] += static_cast<int>(exact / sum);
        given += static_cast<int>(exact / sum);
        remainders[i] = exact % sum;
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps equal remainders in index order, which is what sends ties to the first.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return remainders[a] > remainders[b]; });
    for (int i = 0; given < rest; ++i, ++given)
        ++shares[order[i % n]];
    return shares;
}

// codigo is the company code times 1000 plus numero. tipo is 'C' for chill, 'S' for holding and
// 'E' for storage. addresses are the ids of its rails. lastCarcassSeconds holds the latest
// slaughter time hung there on each day, -1 for none; openings reads it for the closing time.
struct ChamberPlan {
    int id = 0;
    int codigo = 0;
    int numero = 0;
    char tipo = 'C';
    bool ativo = true;
    std::vector<int> addresses;
    int lastCarcassSeconds[2] = {-1, -1};  // [day before, day]
};

struct LinePlan {
    int id = 0;
    int carcasses = 0;
};

// Indexes refer to chambers. inactive is the switched-off chill chamber. notOpened gets no opening
// on the day. emptyOpened is left out of used, so it is opened but receives nothing. lotSequence
// numbers lots per day. tracedToday counts the day's traced carcasses for identify.
struct CompanyPlan {
    const CompanyRow* row = nullptr;
    std::vector<LinePlan> lines;
    int carcasses = 0;
    std::vector<ChamberPlan> chambers;  // chill chambers first, then the others
    int chillCount = 0;
    int sequestro = -1;                 // index in chambers
    std::vector<int> used;              // chill chambers that receive the day's carcasses
    int inactive = -1;
    int notOpened = -1;
    int emptyOpened = -1;
    int lotSequence[2] = {0, 0};
    int tracedToday = 0;
};

struct Farm {
    int id;
    int owner;
};

// Cases every generated day shows at least once, whatever the draws: each is
// given to one carcass of each company's day, by its position in the day.
enum class Feature {
    None,
    FloorRejected = 2,          // 'NR' at a point of the slaughter floor
    UnplacedPointRejected = 3,  // 'NE' at a point without a place on the line
    ChamberReleased = 4,        // a result other than 'NR'/'NE' at the chamber
    HighPh = 5,                 // both halves above 6.0, read twice at the chamber
    Unclassified = 6,           // no classification result yet
    FloorReleased = 8,          // a released ('LB') anomaly on the floor
    RenderingInChill = 9,       // rendering that still hangs in a chill chamber
    FinalInspection = 10,       // a rejection at the final inspection (position 7)
    Shipping = 11,              // an anomaly after the chamber
    RenderingHeld = 19,         // rendering moved to the holding chamber
};

// Only the day (which 1) gets features; the day before never does.
Feature featureAt(int which, int ordinal)
{
    if (which != 1)
        return Feature::None;
    switch (ordinal) {
    case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 19:
        return static_cast<Feature>(ordinal);
    default:
        return Feature::None;
    }
}

// firstEarlyCode is the code of the floor anomaly that made the half non-conforming, 0 when none
// did. ph is always overwritten by typify.
struct Half {
    bool rendering = false;
    bool nonConforming = false;  // 'NR'/'NE' at a point of the slaughter floor
    int firstEarlyCode = 0;
    double ph = 5.6;
};

// One animal on the line, as its lot and the line's running counts place it.
struct Carcass {
    // A reference, so counters such as tracedToday can be updated through a const Carcass.
    CompanyPlan& company;
    int which;  // 1: the day, 0: the day before
    int lotId;
    bool traced;
    const char* sex;
    std::optional<int> farm;
    int sequence;  // on the line, from 1
    int seconds;   // of the slaughter, since midnight
    int ordinal;   // among the company's carcasses of the day, from 0
    int total;     // the company's carcasses of the day
};

// idDia is set when the animal has a document number. diaRow is set only when a DIA row was also
// written. brinco is the ear tag written to REGISTRO_ABATE.
struct Identification {
    std::optional<int> idDia;
    bool diaRow = false;
    bool diaDeclassified = false;
    std::optional<std::string> brinco;
};

struct Typification {
    int maturity = 0;
    int finish = 0;
    Half halves[2];
};

struct MarketJudgement {
    // Index 0 is half A and index 1 is half B, as in every per-half array here.
    std::optional<int> classfinal[2];
    std::optional<int> inChamber[2];
};

struct Outcome {
    std::optional<std::string> result;
    std::optional<std::string> reason;
};

struct Hanging {
    int rail = 0;
    // Empty when the second half has no address of its own.
    std::optional<int> railB;
};

class DayWriter {
public:
    // options is held by reference and must outlive the writer; dayBefore_ is one calendar day
    // before the date.
    DayWriter(sqlite3* db, const DayOptions& options)
        : db_(db), options_(options), rng_(options.seed), day_(sys_days{options.date}), dayBefore_(day_ - days{1})
    {
    }

    DaySummary run()
    {
        // The order matters. catalogues fills markets_, which judgeMarkets reads, and people fills
        // farms_, which lots pick from. Chamber counts are weighted by the carcasses planLines
        // sets. Every company's day before is written before any day, so its keys come first.
        // openings reads the closing times that slaughter leaves.
        validate();
        catalogues();
        companies();
        people();
        planLines();
        planChambers();
        for (int which : {0, 1})
            for (CompanyPlan& company : plans_)
                slaughterDay(company, which);
        openings();
        role();
        // Only a set offset writes a row to ORA_CLOCK.
        if (options_.clockOffsetSeconds)
            Statement(db_, "INSERT INTO ORA_CLOCK (OFFSET_SECONDS) VALUES (?1)").bind(1, *options_.clockOffsetSeconds).run();
        return summary_;
    }

private:
    void validate() const
    {
        if (!options_.date.ok())
            throw std::invalid_argument("data do abate inválida");
        if (options_.lines < 1 || options_.lines > 30)
            throw std::invalid_argument("--lines deve estar entre 1 e 30");
        if (options_.chambers < 1 || options_.chambers > 200)
            throw std::invalid_argument("--chambers deve estar entre 1 e 200");
        if (options_.carcasses < 1 || options_.carcasses > 100000)
            throw std::invalid_argument("--carcasses deve estar entre 1 e 100000");
        if (options_.rolePassword.empty())
            throw std::invalid_argument("a senha do papel ZOLTA_USER está vazia");
    }

    // Writes the destination, reason and control-point tables as listed, then keeps the active
    // markets in the order the judgement walks them.
    void catalogues()
    {
        Statement destino(db_, "INSERT INTO DESTINO_ABATE VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (const DestinationRow& d : kDestinations) {
            destino.bind(1, d.id).bind(2, d.sigla).bind(3, d.descricao).bind(4, d.tipo);
            d.prioridade ? destino.bind(5, *d.prioridade) : destino.bindNull(5);
            d.limitePh ? destino.bind(6, *d.limitePh) : destino.bindNull(6);
            destino.bind(7, d.ativo ? 1 : 0).run();
        }
        Statement motivo(db_, "INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (?1, ?2, ?3)");
        for (const ReasonRow& r : kReasons)
            motivo.bind(1, r.codigo).bind(2, r.sigla).bind(3, r.descricao).run();
        Statement ponto(db_, "INSERT INTO PONTO_CONTROLE VALUES (?1, ?2, ?3, ?4)");
        for (const ControlPointRow& p : kControlPoints)
            ponto.bind(1, p.codigo).bind(2, p.descricao).bind(3, p.ordem).bind(4, p.ativo ? 1 : 0).run();

        // Destinations a half can conform to, by priority then code (the
        // order the host's routine lists them in).
        for (const DestinationRow& d : kDestinations)
            if (d.ativo && (std::string(d.tipo) == "P" || std::string(d.sigla) == "MI"))
                markets_.push_back(&d);
        // Active destinations of tipo "P", plus "MI", sorted by priority (999 when none) and then
        // by sigla.
        std::stable_sort(markets_.begin(), markets_.end(), [](const DestinationRow* a, const DestinationRow* b) {
            return std::pair(a->prioridade.value_or(999), std::string(a->sigla)) <
                   std::pair(b->prioridade.value_or(999), std::string(b->sigla));
        });
    }

    void companies()
    {
        Statement empresa(db_, "INSERT INTO EMPRESA VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        Statement permissao(db_, "INSERT INTO PERMISSAO_EMPRESA VALUES (?1, ?2)");
        Statement parametros(db_, "INSERT INTO PARAMETROS VALUES (?1, ?2, ?3)");
        for (const CompanyRow& c : kCompanies) {
            empresa.bind(1, c.code).bind(2, c.razao).bind(3, c.fantasia).bind(4, c.cnpj).bind(5, c.sif);
            empresa.bind(6, c.cidade).bind(7, c.uf);
            // The bitmap is built for every company, even one whose logo column is NULL.
            const std::string logo = companyLogoBitmap(160, 64, c.colour);
            if (c.logo == Logo::WithHeader)
                empresa.bindBlob(8, withGraphicHeader(logo));
            else if (c.logo == Logo::Plain)
                empresa.bindBlob(8, logo);
            else
                empresa.bindNull(8);
            empresa.run();
            permissao.bind(1, c.code).bind(2, c.permitted ? 1 : 0).run();
            if (c.hasParameters)
                parametros.bind(1, c.code).bind(2, c.dataEmissao).bind(3, c.utilizaBanda).run();

            // The summary's flags are derived the same way the rows were written: judging each
            // half and printing the emission date both need a PARAMETROS row.
            GeneratedCompany out;
            out.code = c.code;
            out.name = c.fantasia;
            out.judgesEachHalf = c.hasParameters && c.utilizaBanda == 1;
            out.hasParameters = c.hasParameters;
            out.printsEmissionDate = c.hasParameters && c.dataEmissao == 1;
            out.permitted = c.permitted;
            out.logo = c.logo == Logo::WithHeader ? "com cabeçalho" : c.logo == Logo::Plain ? "sem cabeçalho" : "nulo";
            summary_.companies.push_back(out);
        }
    }

    // Owners get ids 301 and up in kOwners order. A name containing LTDA or S.A. gets a
    // company-style document, others a personal one. Every third owner has two farms. Farm ids run
    // from 501 over all owners, so every owner has at least one farm.
    void people()
    {
        Statement pecuarista(db_, "INSERT INTO PECUARISTA VALUES (?1, ?2, ?3)");
        Statement propriedade(db_, "INSERT INTO PROPRIEDADE_RURAL VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        int owner = 0;
        for (const char* name : kOwners) {
            ++owner;
            const int id = 300 + owner;
            const bool firm = std::string(name).find("LTDA") != std::string::npos ||
                              std::string(name).find("S.A.") != std::string::npos;
            const std::string document = firm ? rng_.digits(2) + "." + rng_.digits(3) + "." + rng_.digits(3) + "/0001-" + rng_.digits(2)
                                              : rng_.digits(3) + "." + rng_.digits(3) + "." + rng_.digits(3) + "-" + rng_.digits(2);
            pecuarista.bind(1, id).bind(2, name).bind(3, document).run();
            const int farms = owner % 3 == 0 ? 2 : 1;
            for (int f = 0; f < farms; ++f) {
                const int farmId = 500 + static_cast<int>(farms_.size()) + 1;
                const PlaceRow& place = kPlaces[rng_.between(0, std::size(kPlaces) - 1)];
                propriedade.bind(1, farmId).bind(2, id).bind(3, kFarms[rng_.between(0, std::size(kFarms) - 1)]);
                propriedade.bind(4, place.municipio).bind(5, place.uf).bind(6, "ERAS" + rng_.digits(8)).run();
                farms_.push_back({farmId, id});
            }
        }
    }

    void planLines()
    {
        // Capping by --lines and --chambers gives each slaughtering company at least one line and,
        // later, at least one chill chamber.
        const int slaughtering = std::min({kSlaughteringCompaniesMax, options_.lines, options_.chambers});
        for (int c = 0; c < slaughtering; ++c) {
            CompanyPlan plan;
            plan.row = &kCompanies[c];
            plans_.push_back(plan);
        }
        std::vector<int> weights;
        for (int j = 0; j < options_.lines; ++j) {
            CompanyPlan& plan = plans_[j % slaughtering];
            LinePlan line;
            line.id = plan.row->code * 100 + static_cast<int>(plan.lines.size()) + 1;
            weights.push_back(plan.lines.empty() ? 10 : 7);
            plan.lines.push_back(line);
        }
        const std::vector<int> shares = apportion(options_.carcasses, weights);
        for (int j = 0; j < options_.lines; ++j) {
            CompanyPlan& plan = plans_[j % slaughtering];
            // Line j is the company's line number j / slaughtering, matching the order the lines
            // were dealt in.
            LinePlan& line = plan.lines[j / slaughtering];
            line.carcasses = shares[j];
            plan.carcasses += shares[j];
        }

        Statement linha(db_, "INSERT INTO LINHA_PRODUCAO VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        auto insert = [&](int id, int company, const std::string& descricao, const char* tipo, int ativa,
                          std::optional<const char*> sif, std::optional<const char*> local) {
            linha.bind(1, id).bind(2, company).bind(3, descricao).bind(4, tipo).bind(5, ativa);
            sif ? linha.bind(6, *sif) : linha.bindNull(6);
            local ? linha.bind(7, *local) : linha.bindNull(7);
            linha.run();
        };
        for (std::size_t c = 0; c < plans_.size(); ++c) {
            CompanyPlan& plan = plans_[c];
            const CompanyRow& row = *plan.row;
            for (std::size_t l = 0; l < plan.lines.size(); ++l) {
                // Only the first line of a unit carries its own inspection data.
                insert(plan.lines[l].id, row.code, std::string("ABATE BOVINOS ") + row.cidade + " - LINHA " + std::to_string(l + 1), "M", 1,
                       l == 0 ? row.lineSif : std::nullopt, l == 0 ? row.lineLocal : std::nullopt);
            }
            // Every slaughtering company also gets a deboning line, id code*100+50, of type "D".
            insert(row.code * 100 + 50, row.code, std::string("DESOSSA ") + row.cidade, "D", 1, std::nullopt, std::nullopt);
            summary_.otherLines.push_back(row.code * 100 + 50);
            GeneratedCompany& out = summary_.companies[c];
            for (const LinePlan& line : plan.lines)
                out.slaughterLines.push_back(line.id);
            out.carcasses = plan.carcasses;
        }
        // An old slaughter line of the first unit, switched off, and the
        // by-products line.
        insert(190, 1, "ABATE BOVINOS ARAGUAÍNA - LINHA ANTIGA", "M", 0, std::nullopt, std::nullopt);
        insert(160, 1, "GRAXARIA / SUBPRODUTOS ARAGUAÍNA", "G", 1, std::nullopt, std::nullopt);
        summary_.otherLines.push_back(190);
        summary_.otherLines.push_back(160);
        // The unit the demo user may not see has a slaughter line too.
        insert(401, 4, "ABATE BOVINOS ROLIM DE MOURA - LINHA 1", "M", 1, kCompanies[3].lineSif, kCompanies[3].lineLocal);
        summary_.companies[3].slaughterLines.push_back(401);
    }

    void planChambers()
    {
        std::vector<int> weights;
        for (const CompanyPlan& plan : plans_)
            weights.push_back(std::max(plan.carcasses, 1));
        // Chill chambers are split over --chambers by each company's carcasses, at least one each.
        // The holding chamber and company 1's storage chamber are added beyond that count.
        const std::vector<int> counts = apportion(options_.chambers, weights, 1);

        Statement camara(db_, "INSERT INTO CAMARA VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        Statement almox(db_, "INSERT INTO ALMOXARIFADO VALUES (?1, ?2, ?3)");
        Statement endereco(db_, "INSERT INTO ENDERECO_ALMOXARIFADO VALUES (?1, ?2, ?3, ?4, ?5)");
        int chamberId = 560;  // surrogate keys, unlike the codes and numbers people use
        int addressId = 5000;
        for (std::size_t c = 0; c < plans_.size(); ++c) {
            CompanyPlan& plan = plans_[c];
            const int code = plan.row->code;
            const int n = counts[c];
            plan.chillCount = n;
            for (int i = 0; i < n; ++i) {
                ChamberPlan chamber;
                chamber.id = ++chamberId;
                chamber.numero = i + 1;
                chamber.codigo = code * 1000 + i + 1;
                // With three or more chill chambers, the last is inactive.
                chamber.ativo = !(n >= 3 && i == n - 1);
                plan.chambers.push_back(chamber);
            }
            ChamberPlan sequestro;
            sequestro.id = ++chamberId;
            // The other chambers follow the chill chambers' numbering.
            sequestro.numero = n + 1;
            sequestro.codigo = code * 1000 + sequestro.numero;
            sequestro.tipo = 'S';
            plan.sequestro = static_cast<int>(plan.chambers.size());
            plan.chambers.push_back(sequestro);
            if (c == 0) {
                ChamberPlan estocagem;
                estocagem.id = ++chamberId;
                estocagem.numero = n + 2;
                estocagem.codigo = code * 1000 + estocagem.numero;
                estocagem.tipo = 'E';
                plan.chambers.push_back(estocagem);
            }

            std::vector<int> active;
            for (int i = 0; i < n; ++i) {
                if (plan.chambers[i].ativo)
                    active.push_back(i);
                else
                    plan.inactive = i;
            }
            plan.used = active;
            // Example with 5 chill chambers: chamber 4 is inactive and active is {0, 1, 2, 3}.
            // Chamber 3 becomes emptyOpened, leaving used {0, 1, 2}. For the first company,
            // chamber 1 is notOpened. used is never empty, because n is at least 1.
            if (active.size() >= 3) {
                plan.emptyOpened = active.back();
                plan.used.pop_back();
            }
            if (c == 0 && plan.used.size() >= 2)
                plan.notOpened = plan.used[1];

            // Room for the day's share of each chamber that receives carcasses.
            const int quota = (plan.carcasses + static_cast<int>(plan.used.size()) - 1) / static_cast<int>(plan.used.size());
            // The cold store has id code*10+1 and the supplies store code*10+2; every chamber rail
            // belongs to the cold store.
            const int coldStore = code * 10 + 1;
            almox.bind(1, coldStore).bind(2, code).bind(3, std::string("CÂMARAS FRIAS - ") + plan.row->cidade).run();
            almox.bind(1, code * 10 + 2).bind(2, code).bind(3, "ALMOXARIFADO DE INSUMOS").run();
            for (ChamberPlan& chamber : plan.chambers) {
                std::string descricao;
                int rails = 4;
                int capacity = 0;
                if (chamber.tipo == 'C') {
                    descricao = "CÂMARA DE RESFRIAMENTO " + twoDigits(chamber.numero);
                    if (!chamber.ativo)
                        descricao += " (EM MANUTENÇÃO)";
                    // Numbers 1, 2 and 3 give 8, 10 and 6 rails. Capacity is at least 120: a quota
                    // of 84 gives 84 + 16 + 5 = 105, so 120 is used.
                    rails = 6 + (chamber.numero % 3) * 2;
                    capacity = std::max(120, quota + quota / 5 + 5);
                } else if (chamber.tipo == 'S') {
                    descricao = "CÂMARA DE SEQUESTRO";
                    capacity = 40;
                } else {
                    descricao = "CÂMARA DE ESTOCAGEM DE CONGELADOS";
                    capacity = 600;
                }
                camara.bind(1, chamber.id).bind(2, chamber.codigo).bind(3, chamber.numero).bind(4, descricao);
                camara.bind(5, std::string(1, chamber.tipo)).bind(6, chamber.ativo ? 1 : 0).bind(7, capacity).run();
                for (int r = 1; r <= rails; ++r) {
                    chamber.addresses.push_back(++addressId);
                    endereco.bind(1, addressId).bind(2, coldStore).bind(3, chamber.id);
                    // Address names look like "C01-T03" or "S04-T01".
                    endereco.bind(4, (chamber.tipo == 'C' ? "C" : std::string(1, chamber.tipo)) + twoDigits(chamber.numero) +
                                         "-T" + twoDigits(r));
                    // Each rail holds the ceiling of capacity over rails: 120 over 8 gives 15.
                    endereco.bind(5, (capacity + rails - 1) / rails).run();
                }
                ++summary_.chambers;
                summary_.addresses += rails;
                if (chamber.tipo == 'C')
                    summary_.companies[c].chillChambers.push_back(chamber.codigo);
            }
            // Shelves of the supplies store belong to no chamber.
            for (int r = 1; r <= 2; ++r) {
                endereco.bind(1, ++addressId).bind(2, code * 10 + 2).bindNull(3);
                endereco.bind(4, "PRATELEIRA A" + std::to_string(r)).bind(5, 50).run();
                ++summary_.addresses;
            }
        }
    }

    // One day's slaughter of a company: `which` 1 is the day, 0 the day before
    // (a smaller one on the first line only, still hanging in the chambers).
    void slaughterDay(CompanyPlan& company, int which)
    {
        // The day before uses only the first line, with an eighth of its carcasses and at least 4:
        // 250 gives 31.
        std::vector<LinePlan> lines = company.lines;
        if (which == 0) {
            lines.resize(1);
            lines[0].carcasses = std::max(4, lines[0].carcasses / 8);
        }
        int total = 0;
        for (const LinePlan& line : lines)
            total += line.carcasses;
        // The ordinal runs across lines, so featureAt and chamberOf see the carcass's position in
        // the company's whole day.
        int ordinal = 0;
        for (const LinePlan& line : lines)
            slaughterLine(company, line, which, ordinal, total);
    }

    void slaughterLine(CompanyPlan& company, const LinePlan& line, int which, int& ordinal, int total)
    {
        const sys_days day = which == 1 ? day_ : dayBefore_;
        const std::string dayText = dateTime(day, 0);
        // Truck loads of 12 to 38 head; a short tail joins the last lot.
        std::vector<int> lots;
        for (int remaining = line.carcasses; remaining > 0;) {
            // A lot takes a draw of 12 to 38, capped at what remains. If fewer than 6 would be
            // left, the lot takes them all: with 40 remaining and a draw of 37, the lot is 40.
            int size = static_cast<int>(std::min<std::int64_t>(remaining, rng_.between(12, 38)));
            if (remaining - size < 6)
                size = remaining;
            lots.push_back(size);
            remaining -= size;
        }

        static const char* const sql[] = {
            "INSERT INTO ORDEM_COMPRA_GADO VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            "INSERT INTO LOTE_ABATE VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        };
        Statement ordem(db_, sql[0]);
        Statement lote(db_, sql[1]);

        // Slaughter starts at 06:00 plus up to ten minutes, and each carcass follows 55 to 95
        // seconds later. sequence numbers carcasses on this line.
        int seconds = 6 * 3600 + static_cast<int>(rng_.between(0, 600));
        int sequence = 0;
        for (std::size_t l = 0; l < lots.size();) {
            // A purchase order brings one or two lots.
            const std::size_t count = (l + 1 < lots.size() && rng_.chance(300)) ? 2 : 1;
            // Order, lot and record counters run over all companies and both days; the order
            // number shown is 24000 plus the same count.
            const int orderId = 70000 + ++orders_;
            const bool traced = rng_.chance(750);
            const int owner = 300 + static_cast<int>(rng_.between(1, std::size(kOwners)));
            std::vector<int> ownerFarms;
            // Never empty, since people() gives every owner at least one farm, so pick has a
            // choice.
            for (const Farm& f : farms_)
                if (f.owner == owner)
                    ownerFarms.push_back(f.id);
            int heads = 0;
            for (std::size_t k = 0; k < count; ++k)
                heads += lots[l + k];
            ordem.bind(1, orderId).bind(2, company.row->code).bind(3, line.id).bind(4, 24000 + orders_);
            ordem.bind(5, dateTime(day - days{rng_.between(1, 6)}, 0)).bind(6, owner).bind(7, heads);
            ordem.bind(8, traced ? 1 : 0).run();
            if (which == 1)
                ++summary_.purchaseOrders;

            for (std::size_t k = 0; k < count; ++k, ++l) {
                const int lotId = 80000 + ++lots_;
                // Lots of traced orders get destination ids 1 to 3, others 7 or 9; every lot of an
                // order shares its tracing.
                const int destination = traced ? (rng_.chance(700) ? 1 : rng_.chance(500) ? 2 : 3)
                                               : (rng_.chance(700) ? 7 : 9);
                const char* sex = rng_.chance(650) ? "M" : "F";
                // A lot bought from a dealer has no farm of its own.
                const int lotSequence = ++company.lotSequence[which];
                // Besides the draws, every company's second lot of the day is bought from a dealer
                // and so has no farm.
                const bool dealer = rng_.chance(70) || (which == 1 && lotSequence == 2);
                const std::optional<int> farm = dealer ? std::nullopt : std::optional<int>(rng_.pick(ownerFarms));
                lote.bind(1, lotId).bind(2, orderId).bind(3, lotSequence).bind(4, dayText);
                lote.bind(5, destination).bind(6, owner);
                farm ? lote.bind(7, *farm) : lote.bindNull(7);
                lote.bind(8, lots[l]).bind(9, sex).run();
                if (which == 1)
                    ++summary_.lots;
                for (int a = 0; a < lots[l]; ++a) {
                    seconds += static_cast<int>(rng_.between(55, 95));
                    carcass({company, which, lotId, traced, sex, farm, ++sequence, seconds, ordinal++, total});
                }
            }
        }
    }

    int chamberOf(const CompanyPlan& company, int ordinal, int total) const
    {
        const int used = static_cast<int>(company.used.size());
        // Chambers fill one after another. Total 250 over 3 used chambers gives a quota of 84:
        // ordinals 0 to 83 go to the first, 84 to 167 to the second and the rest to the third. The
        // min keeps the last ordinals in the last chamber.
        const int quota = std::max(1, (total + used - 1) / used);
        return company.used[std::min(ordinal / quota, used - 1)];
    }

    // One carcass: identify it, typify its halves, record its anomalies,
    // judge it against the markets, hang it, then write its slaughter record.
    // The steps draw from the generator in this order, so a seed gives the same day.
    void carcass(const Carcass& c)
    {
        const sys_days day = c.which == 1 ? day_ : dayBefore_;
        const bool eachHalf = c.company.row->hasParameters && c.company.row->utilizaBanda == 1;
        const Feature feature = featureAt(c.which, c.ordinal);
        // Record ids start at 1000001 and run over both days.
        const int registro = 1000000 + ++records_;
        if (c.which == 1)
            ++summary_.carcasses;
        else
            ++summary_.carcassesDayBefore;

        const Identification id = identify(c, day);
        Typification typ = typify(c, feature, eachHalf);
        recordAnomalies(typ, registro, day, c.seconds, eachHalf, feature);
        const std::array<int, 2> typification = writeTypifications(c, typ, day);
        // Documented means traced, with a DIA row written and not declassified; both the market
        // judgement and the outcome depend on it.
        const bool documented = c.traced && id.diaRow && !id.diaDeclassified;
        const MarketJudgement markets = judgeMarkets(typ, registro, documented, feature);
        const Outcome outcome = classificationOutcome(c, typ, documented, feature);
        const Hanging hanging = hang(c, typ, eachHalf, feature);
        writeSlaughterRecord(c, day, registro, id, typification, markets, outcome, hanging);
    }

    // Identification: most traced animals have their document, a few lost
    // it or were never issued one.
    Identification identify(const Carcass& c, sys_days day)
    {
        Identification id;
        if (c.traced) {
            const std::string sisbov = "105" + rng_.digits(12);
            id.brinco = sisbov;
            // The roll is drawn before the forced cases replace it, so the draws that follow are
            // the same.
            auto roll = rng_.between(0, 999);
            // The day's third traced animal of each company lost its document,
            // the fifth was never issued one, the seventh's has no number.
            const int tracedOrdinal = c.which == 1 ? ++c.company.tracedToday : 0;
            if (tracedOrdinal == 3)
                roll = 960;
            else if (tracedOrdinal == 5)
                roll = 990;
            // Roll below 950 gives a document and a DIA row. From 950 to 969 it gives a number but
            // no row, and from 970 no number. The forced 960 and 990 fall in the last two bands.
            if (roll < 970)
                id.idDia = 9000000 + ++dias_;
            if (roll < 950) {
                id.diaRow = true;
                id.diaDeclassified = rng_.chance(30);
                static const char* const insertDia = "INSERT INTO DIA VALUES (?1, ?2, ?3, ?4, ?5)";
                // Cached by the address of the static SQL string, so one prepared statement serves
                // every carcass.
                Statement& dia = statement(insertDia);
                dia.bind(1, *id.idDia);
                (rng_.chance(20) || tracedOrdinal == 7) ? dia.bindNull(2) : dia.bind(2, sisbov);
                dia.bind(3, id.diaDeclassified ? 1 : 0);
                c.farm ? dia.bind(4, *c.farm) : dia.bindNull(4);
                // The DIA row is dated 30 to 400 days before the slaughter day.
                dia.bind(5, dateTime(day - days{rng_.between(30, 400)}, 0)).run();
            }
        } else if (!rng_.chance(50)) {
            id.brinco = rng_.digits(8);
        }
        return id;
    }

    // Typification of the halves: maturity, finish, pH and rendering.
    Typification typify(const Carcass& c, Feature feature, bool eachHalf)
    {
        static const int kTeeth[] = {0, 2, 4, 6, 8};
        Typification typ;
        const std::int64_t t = rng_.between(0, 99);
        // Teeth are 0, 2, 4, 6 and 8 with weights 10, 35, 35, 15 and 5 of 100. Some females below
        // 6 move up one class. Finish 1 to 5 has weights 5, 20, 50, 20 and 5.
        typ.maturity = kTeeth[t < 10 ? 0 : t < 45 ? 1 : t < 80 ? 2 : t < 95 ? 3 : 4];
        if (std::string(c.sex) == "F" && typ.maturity < 6 && rng_.chance(400))
            typ.maturity += 2;
        const std::int64_t f = rng_.between(0, 99);
        typ.finish = f < 5 ? 1 : f < 25 ? 2 : f < 75 ? 3 : f < 95 ? 4 : 5;
        Half* halves = typ.halves;
        // Some first halves read high (from 6.05); the rest are drawn around 5.65 and clamped to
        // 5.35–5.95. The second half differs from the first by at most ±0.05, before both are
        // rounded to hundredths.
        halves[0].ph = rng_.chance(50) ? 6.05 + rng_.unit() * 0.5 : std::clamp(rng_.normal(5.65, 0.1), 5.35, 5.95);
        halves[1].ph = halves[0].ph + (rng_.unit() - 0.5) * 0.1;
        if (feature == Feature::HighPh) {
            halves[0].ph = 6.12;
            halves[1].ph = 6.15;
        }
        for (Half& h : typ.halves)
            h.ph = round2(h.ph);
        // Always drawn. A value of 0 or 1 marks that half alone, where halves are judged apart; 2
        // or 3, or a whole-carcass judgement, marks both halves.
        auto renderingHalf = rng_.between(0, 3);
        if (feature == Feature::RenderingInChill)
            renderingHalf = 1;  // the second half only, where halves are judged apart
        else if (feature == Feature::RenderingHeld)
            renderingHalf = 3;
        if (rng_.chance(12) || feature == Feature::RenderingInChill || feature == Feature::RenderingHeld) {
            if (!eachHalf || renderingHalf >= 2)
                halves[0].rendering = halves[1].rendering = true;
            else
                halves[renderingHalf].rendering = true;
        }
        return typ;
    }

    // Anomaly history, per half or for the whole carcass.
    void recordAnomalies(Typification& typ, int registro, sys_days day, int seconds, bool eachHalf, Feature feature)
    {
        Half* halves = typ.halves;
        // Halves judged apart get bands A and B with their own pH. Otherwise one band "AB" uses
        // the higher pH, and its result is copied to both halves.
        const std::vector<std::string> bands = eachHalf ? std::vector<std::string>{"A", "B"}
                                                        : std::vector<std::string>{"AB"};
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const double ph = eachHalf ? halves[b].ph : std::max(halves[0].ph, halves[1].ph);
            // The feature goes to the first band only, so a forced case appears once per carcass.
            // firstEarlyCode of half A receives the AB band's code.
            const bool nc = anomalies(registro, bands[b], ph, typ.maturity, day, seconds, halves[b].firstEarlyCode,
                                      b == 0 ? feature : Feature::None);
            if (eachHalf) {
                halves[b].nonConforming = nc;
            } else {
                halves[0].nonConforming = halves[1].nonConforming = nc;
                halves[1].firstEarlyCode = halves[0].firstEarlyCode;
            }
        }
    }

    // One typification row per half; their ids.
    std::array<int, 2> writeTypifications(const Carcass& c, const Typification& typ, sys_days day)
    {
        std::array<int, 2> typification{};
        for (int h = 0; h < 2; ++h) {
            const Half& half = typ.halves[h];
            // Typification ids start at 2000001. Weight is drawn around 136 kg for males and 114
            // kg for females, then clamped to 85–190.
            typification[h] = 2000000 + ++typifications_;
            const double weight = std::clamp(rng_.normal(std::string(c.sex) == "M" ? 136.0 : 114.0, 12.0), 85.0, 190.0);
            std::optional<std::string> reason;
            if (half.rendering) {
                reason = "GRAX";
                ++summary_.renderingHalves;
            } else if (half.ph > 5.8 && rng_.chance(500)) {
                reason = "PH";
            }
            static const char* const insertTip = "INSERT INTO TIPIFICACAO_GADO VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
            Statement& tip = statement(insertTip);
            tip.bind(1, typification[h]).bind(2, h == 0 ? "A" : "B").bind(3, round2(weight)).bind(4, half.ph);
            tip.bind(5, std::to_string(typ.maturity)).bind(6, typ.finish).bind(7, half.rendering ? 1 : 0);
            reason ? tip.bind(8, *reason) : tip.bindNull(8);
            tip.bind(9, dateTime(day, c.seconds + 40 * 60)).run();
        }
        return typification;
    }

    // Markets each half conforms to, and the destinations recorded at the
    // final classification and, when the chamber's pH reading changed it,
    // in the chamber.
    MarketJudgement judgeMarkets(const Typification& typ, int registro, bool documented, Feature feature)
    {
        MarketJudgement out;
        // A rendering half gets no markets and no destinations.
        for (int h = 0; h < 2; ++h) {
            const Half& half = typ.halves[h];
            if (half.rendering)
                continue;
            std::optional<int> firstIgnoringPh;
            std::optional<int> first;
            for (const DestinationRow* d : markets_) {
                // "MI" always fits. Any other market needs a conforming half, a documented animal
                // where it requires tracing, and maturity within its limit. "HILTON" also needs
                // finish 2 or more.
                bool fits = std::string(d->sigla) == "MI" ||
                            (!half.nonConforming && (!d->requiresTracing || documented) &&
                             typ.maturity <= d->maxMaturity && (std::string(d->sigla) != "HILTON" || typ.finish >= 2));
                if (!fits)
                    continue;
                if (!firstIgnoringPh)
                    firstIgnoringPh = d->id;
                // firstIgnoringPh is the first fitting market regardless of pH limits. first must
                // also pass the limit, and only such markets get a DESTINO_ABATE_CONFORME row.
                if (d->limitePh && half.ph > *d->limitePh)
                    continue;
                if (!first)
                    first = d->id;
                static const char* const insertConforme = "INSERT INTO DESTINO_ABATE_CONFORME VALUES (?1, ?2, ?3)";
                statement(insertConforme).bind(1, registro).bind(2, h == 0 ? "A" : "B").bind(3, d->id).run();
            }
            if (rng_.chance(900) || feature == Feature::HighPh) {
                out.classfinal[h] = firstIgnoringPh;
                // A chamber destination is recorded only when the pH limit changed the choice. For
                // example, a half at 6.12 skips a market limited to 6.0 and lands on the next one.
                // When no market passes the limit, inChamber stays empty.
                if (first != firstIgnoringPh)
                    out.inChamber[h] = first;
            }
        }
        return out;
    }

    // Result of the carcass's classification.
    Outcome classificationOutcome(const Carcass& c, const Typification& typ, bool documented, Feature feature)
    {
        Outcome out;
        out.result = "EX";
        // The checks go in this order: unclassified (NULL result), untraced "NR", undocumented
        // "DC"/"DOC", then half A's floor code, then half A's pH. Anything else is "EX". Half B
        // never decides.
        if (rng_.chance(10) || feature == Feature::Unclassified) {
            out.result.reset();
        } else if (!c.traced) {
            out.result = "NR";
        } else if (!documented) {
            out.result = "DC";
            out.reason = "DOC";
        } else if (typ.halves[0].nonConforming) {
            out.result = "DC";
            // When no ReasonRow has the code, the reason stays NULL.
            for (const ReasonRow& r : kReasons)
                if (r.codigo == typ.halves[0].firstEarlyCode)
                    out.reason = r.sigla;
        } else if (typ.halves[0].ph > 5.8) {
            out.result = "DC";
            out.reason = "PH";
        }
        return out;
    }

    // Where the halves hang: chambers fill one after the other; a few
    // carcasses went into a chamber since switched off; part of the
    // rendering ones wait in the holding chamber.
    Hanging hang(const Carcass& c, const Typification& typ, bool eachHalf, Feature feature)
    {
        CompanyPlan& company = c.company;
        const int ordinal = c.ordinal;
        const Half* halves = typ.halves;
        int chamberIndex = chamberOf(company, ordinal, c.total);
        // When the day has at least 10 carcasses, the two at ordinals total/3 and total/3+1 hang
        // in the switched-off chamber.
        if (company.inactive >= 0 && c.total >= 10 && (ordinal == c.total / 3 || ordinal == c.total / 3 + 1))
            chamberIndex = company.inactive;
        // Drawn for every carcass, so later draws do not depend on rendering.
        const bool held = rng_.chance(300);
        if (feature == Feature::RenderingHeld || (halves[0].rendering && held && feature != Feature::RenderingInChill))
            chamberIndex = company.sequestro;
        ChamberPlan& chamber = company.chambers[chamberIndex];
        Hanging out;
        // Carcasses cycle over the chamber's rails by ordinal.
        out.rail = chamber.addresses[ordinal % chamber.addresses.size()];
        chamber.lastCarcassSeconds[c.which] = std::max(chamber.lastCarcassSeconds[c.which], c.seconds);
        if (eachHalf) {
            // Drawn before the branches, whichever one is taken.
            const auto roll = rng_.between(0, 999);
            if (feature == Feature::RenderingInChill) {
                // Its own rail, so the rendering half shows under its chamber.
                out.railB = chamber.addresses[(ordinal + 1) % chamber.addresses.size()];
            } else if (halves[1].rendering && !halves[0].rendering && rng_.chance(500)) {
                out.railB = company.chambers[company.sequestro].addresses[0];
            } else if (ordinal % 25 == 7) {
                // A few second halves have no address of their own: they hang with the first.
            } else if (roll < 50) {
                // The next used chamber after the current one. For a chamber outside used (the
                // switched-off or holding one), find gives used.size(), so this picks used[(size +
                // 1) % size].
                const int next = company.used[(std::find(company.used.begin(), company.used.end(), chamberIndex) -
                                               company.used.begin() + 1) % company.used.size()];
                out.railB = company.chambers[next].addresses[0];
            } else {
                // A plant that hangs the halves apart records the second half's own rail.
                out.railB = chamber.addresses[(ordinal + 1) % chamber.addresses.size()];
            }
        } else if (rng_.chance(80)) {
            // Where halves are not judged apart, only some carcasses get a second rail: the same
            // one or the next.
            out.railB = rng_.chance(500) ? out.rail : chamber.addresses[(ordinal + 1) % chamber.addresses.size()];
        }
        return out;
    }

    void writeSlaughterRecord(const Carcass& c, sys_days day, int registro, const Identification& id,
                              const std::array<int, 2>& typification, const MarketJudgement& markets,
                              const Outcome& outcome, const Hanging& hanging)
    {
        static const char* const insertRegistro =
            "INSERT INTO REGISTRO_ABATE VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15,"
            " ?16, ?17, ?18, ?19)";
        // Columns 12 to 15 describe half A and 16 to 19 half B, in the same order.
        Statement& r = statement(insertRegistro);
        r.bind(1, registro).bind(2, c.company.row->code).bind(3, c.lotId).bind(4, dateTime(day, 0));
        r.bind(5, dateTime(day, c.seconds)).bind(6, c.sequence);
        id.brinco ? r.bind(7, *id.brinco) : r.bindNull(7);
        id.idDia ? r.bind(8, *id.idDia) : r.bindNull(8);
        r.bind(9, c.sex);
        outcome.result ? r.bind(10, *outcome.result) : r.bindNull(10);
        outcome.reason ? r.bind(11, *outcome.reason) : r.bindNull(11);
        r.bind(12, typification[0]).bind(13, hanging.rail);
        markets.classfinal[0] ? r.bind(14, *markets.classfinal[0]) : r.bindNull(14);
        markets.inChamber[0] ? r.bind(15, *markets.inChamber[0]) : r.bindNull(15);
        r.bind(16, typification[1]);
        hanging.railB ? r.bind(17, *hanging.railB) : r.bindNull(17);
        markets.classfinal[1] ? r.bind(18, *markets.classfinal[1]) : r.bindNull(18);
        markets.inChamber[1] ? r.bind(19, *markets.inChamber[1]) : r.bindNull(19);
        r.run();
    }

    // Writes the anomaly history of one band; true when the band is
    // non-conforming ('NR' or 'NE' at a point before the final inspection, or
    // at a point without a position on the line).
    bool anomalies(int registro, const std::string& band, double ph, int maturity, sys_days day, int seconds,
                   int& firstEarlyCode, Feature feature)
    {
        bool nonConforming = false;
        auto add = [&](const char* point, int code, const char* result, int offset) {
            static const char* const insertHist = "INSERT INTO HISTORICO_ANOMALIA VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
            Statement& h = statement(insertHist);
            h.bind(1, ++anomalies_).bind(2, registro).bind(3, point).bind(4, band).bind(5, code).bind(6, result);
            h.bind(7, dateTime(day, seconds + offset)).bind(8, kUsers[rng_.between(0, std::size(kUsers) - 1)]).run();
            ++summary_.anomalies;
        };
        static const char* const kEarly[] = {"CUR", "SAN", "ESF", "EVI", "LIN", "TOA"};
        static const int kEarlyCodes[] = {11, 12, 13, 14, 15, 21};
        // The point, code and result are drawn even when a feature replaces them, keeping the draw
        // order fixed.
        const bool early = rng_.chance(110);
        if (early || feature == Feature::FloorRejected || feature == Feature::UnplacedPointRejected ||
            feature == Feature::FloorReleased) {
            const char* point = rng_.chance(50) ? "LAV" : kEarly[rng_.between(0, 5)];
            const int code = rng_.chance(10) ? 22 : kEarlyCodes[rng_.between(0, 5)];
            const auto roll = rng_.between(0, 99);
            const char* result = roll < 60 ? "NR" : roll < 85 ? "NE" : "LB";
            if (feature == Feature::FloorRejected) {
                point = "EVI";
                result = "NR";
            } else if (feature == Feature::UnplacedPointRejected) {
                point = "LAV";
                result = "NE";
            } else if (feature == Feature::FloorReleased) {
                point = "SAN";
                result = "LB";
            }
            // The time offsets follow the line: floor at 10 minutes, final inspection "DIF" at 20,
            // "TIP" at 40, chamber "CAM" from 4 hours, shipping "EXP" at 20 hours.
            add(point, code, result, 10 * 60);
            // A released ("LB") floor anomaly is recorded but leaves the band conforming.
            if (std::string(result) != "LB") {
                nonConforming = true;
                firstEarlyCode = code;
            }
        }
        if (rng_.chance(40) || feature == Feature::FinalInspection)
            add("DIF", rng_.chance(500) ? 11 : 21, "NR", 20 * 60);
        if (maturity >= 6 && rng_.chance(300))
            add("TIP", 41, "LB", 40 * 60);
        // Any band above pH 6.0 gets a chamber rejection at 4 hours.
        if (ph > 6.0) {
            add("CAM", 31, "NR", 4 * 3600);
            if (rng_.chance(100) || feature == Feature::HighPh)
                add("CAM", 31, "NR", 5 * 3600);  // read again later, same code
        }
        if (rng_.chance(30) || feature == Feature::ChamberReleased)
            add("CAM", 12, "LB", 4 * 3600 + 300);
        if (rng_.chance(15))
            add("CAM", 32, "NE", 4 * 3600 + 600);
        if (rng_.chance(20) || feature == Feature::Shipping)
            add("EXP", 12, "NE", 20 * 3600);
        return nonConforming;
    }

    void openings()
    {
        Statement abertura(db_, "INSERT INTO HISTORICO_ABERTURA_CAMARA VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        int id = 0;
        for (CompanyPlan& company : plans_) {
            for (std::size_t i = 0; i < company.chambers.size(); ++i) {
                ChamberPlan& chamber = company.chambers[i];
                const int index = static_cast<int>(i);
                // The storage chamber gets no openings.
                if (chamber.tipo == 'E')
                    continue;
                std::optional<int> maturation;
                // Maturation is 1 for numbers 1, 4, 7…, 0 for 2, 5, 8…, and NULL for multiples of
                // 3 on the day.
                if (chamber.numero % 3 == 1)
                    maturation = 1;
                else if (chamber.numero % 3 == 2)
                    maturation = 0;
                auto insert = [&](sys_days day, int opened, std::optional<int> closed, std::optional<int> mat) {
                    abertura.bind(1, ++id).bind(2, chamber.id).bind(3, dateTime(day, 0)).bind(4, dateTime(day, opened));
                    closed ? abertura.bind(5, dateTime(day, *closed)) : abertura.bindNull(5);
                    mat ? abertura.bind(6, *mat) : abertura.bindNull(6);
                    abertura.bind(7, kUsers[chamber.numero % std::size(kUsers)]).run();
                };
                if (!chamber.ativo) {
                    // A switched-off chamber has only one old opening, nine days before the day.
                    insert(day_ - days{9}, 5 * 3600 + 40 * 60, 19 * 3600, 0);
                    continue;
                }
                // The day before: every chamber closed in the evening, maturation noted.
                insert(dayBefore_, 5 * 3600 + 30 * 60, 20 * 3600 + 15 * 60 + chamber.numero * 60,
                       maturation.value_or(0));
                if (index == company.notOpened)
                    continue;
                const int last = chamber.lastCarcassSeconds[1];
                // The last used chamber is still receiving carcasses, so its opening of the day
                // stays without a closing time.
                const bool stillLoading = !company.used.empty() && index == company.used.back();
                std::optional<int> closed;
                // Only chill chambers that received a carcass that day close 25 minutes after it;
                // the holding and empty chambers stay open.
                if (last >= 0 && !stillLoading && chamber.tipo == 'C')
                    closed = last + 25 * 60;
                insert(day_, 5 * 3600 + 40 * 60 + chamber.numero * 60, closed, maturation);
            }
        }
    }

    void role()
    {
        // A separate generator, seeded from the seed XOR a fixed constant, gives the same salt per
        // seed without moving the main generator's draws. The salt is 32 hex characters.
        Random saltSource(options_.seed ^ 0x5a17c0deu);
        std::string salt;
        static const char kHex[] = "0123456789abcdef";
        for (int i = 0; i < 32; ++i)
            salt += kHex[saltSource.between(0, 15)];
        Statement(db_, "INSERT INTO ORA_ROLE VALUES ('ZOLTA_USER', ?1, ?2)")
            .bind(1, salt)
            .bind(2, rolePasswordHash(salt, options_.rolePassword))
            .run();
    }

    // Looks the pointer up in a linear list and prepares the statement once. Callers must pass the
    // same static string each time, since a copy of the text would prepare a second statement.
    Statement& statement(const char* sql)
    {
        for (auto& [key, stmt] : statements_)
            if (key == sql)
                return *stmt;
        statements_.emplace_back(sql, std::make_unique<Statement>(db_, sql));
        return *statements_.back().second;
    }

    sqlite3* db_;
    const DayOptions& options_;
    Random rng_;
    sys_days day_;
    sys_days dayBefore_;
    std::vector<const DestinationRow*> markets_;
    std::vector<Farm> farms_;
    std::vector<CompanyPlan> plans_;
    std::vector<std::pair<const char*, std::unique_ptr<Statement>>> statements_;
    int orders_ = 0;
    int lots_ = 0;
    int records_ = 0;
    int dias_ = 0;
    int typifications_ = 0;
    int anomalies_ = 0;
    DaySummary summary_;
};

struct Database {
    sqlite3* db = nullptr;
    // SQLite treats closing a null handle as a no-op, so an open that never set db is harmless
    // here.
    ~Database() { sqlite3_close(db); }
};

}  // namespace

DaySummary generateDay(sqlite3* db, const DayOptions& options)
{
    // Writes into a database that already has the schema; the caller owns any transaction.
    DayWriter writer(db, options);
    return writer.run();
}

DaySummary writeDemoDatabase(const std::string& path, const DayOptions& options)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path temporary = fs::path(path + ".tmp");
    std::error_code ignored;
    // A leftover temporary file from an earlier run is removed first; errors are ignored.
    fs::remove(temporary, ignored);
    DaySummary summary;
    {
        Database file;
        if (sqlite3_open_v2(temporary.c_str(), &file.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("não foi possível criar " + temporary.string() + ": " + sqlite3_errmsg(file.db));
        try {
            // Journal and sync are off, and everything happens in one transaction; a failure never
            // touches the target path.
            exec(file.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
            createSchema(file.db);
            summary = generateDay(file.db, options);
            exec(file.db, "COMMIT");
        } catch (...) {
            // On any failure the handle is closed and the partial file removed before the error
            // passes on.
            sqlite3_close(file.db);
            file.db = nullptr;
            fs::remove(temporary, ignored);
            throw;
        }
        if (sqlite3_close(file.db) != SQLITE_OK)
            throw std::runtime_error("erro ao fechar " + temporary.string());
        // Cleared so the destructor does not close the handle a second time.
        file.db = nullptr;
    }
    // The target appears only once the file is complete and closed.
    fs::rename(temporary, target);
    return summary;
}

}  // namespace demo
