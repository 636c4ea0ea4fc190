#pragma once
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace demo {

struct DayOptions {
    std::chrono::year_month_day date{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}};
    std::uint32_t seed = 1;
    int lines = 3;         // active slaughter lines ('M') of the companies that slaughter
    int chambers = 10;     // chill chambers ('C') of those companies
    int carcasses = 300;   // carcasses slaughtered on the day, over all lines
    std::optional<double> clockOffsetSeconds;
    std::string rolePassword;  // stored only as a salted hash
};

struct GeneratedCompany {
    int code = 0;
    std::string name;
    bool judgesEachHalf = false;  // UTILIZA_DESCLASSIFICACAO_BANDA = 1
    bool hasParameters = false;
    bool printsEmissionDate = false;  // DATA_EMISSAO_RELATORIO = 1
    bool permitted = false;
    std::string logo;             // "com cabeçalho", "sem cabeçalho", "nulo"
    std::vector<int> slaughterLines;  // active 'M' lines
    std::vector<int> chillChambers;   // CODIGO_CAMARA of its 'C' chambers
    int carcasses = 0;            // on the day
};

struct DaySummary {
    std::vector<GeneratedCompany> companies;
    std::vector<int> otherLines;  // inactive or not of type 'M'
    int carcasses = 0;            // on the day
    int carcassesDayBefore = 0;
    int lots = 0;            // on the day
    int purchaseOrders = 0;  // on the day
    int anomalies = 0;
    int renderingHalves = 0;
    int chambers = 0;             // every chamber, of any type
    int addresses = 0;
};

// Fills an empty database (schema already created) with a slaughter day and
// the day before it. Same options, same rows. Throws SqlError or
// std::invalid_argument.
DaySummary generateDay(sqlite3* db, const DayOptions& options);

// Creates `path` from scratch (schema and day) through a temporary file that
// replaces it only when complete. Throws std::runtime_error.
DaySummary writeDemoDatabase(const std::string& path, const DayOptions& options);

}  // namespace demo
