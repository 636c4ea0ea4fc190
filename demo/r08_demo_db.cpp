// r08-demo-db: writes a demo host database with one generated slaughter day.
#include "demo/DayGenerator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <set>
#include <string>

namespace {

constexpr const char* kUsage =
    "uso: r08-demo-db --out ARQUIVO [--seed N] [--date dd/mm/aaaa] [--lines N] [--chambers N]\n"
    "                 [--carcasses N] [--clock-offset SEGUNDOS]\n"
    "A senha do papel ZOLTA_USER vem da variável de ambiente R08_ROLE_PASSWORD.\n"
    "Sem --date o dia do abate é a data de hoje.\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

long long integerArgument(const std::string& option, const std::string& text)
{
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw UsageError("valor inválido para " + option + ": " + text);
    return value;
}

std::chrono::year_month_day parseDate(const std::string& text)
{
    unsigned d = 0, m = 0;
    int y = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%2u/%2u/%4d%c", &d, &m, &y, &tail) != 3)
        throw UsageError("data inválida (use dd/mm/aaaa): " + text);
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!date.ok())
        throw UsageError("data inexistente: " + text);
    return date;
}

std::chrono::year_month_day today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string formatDate(const std::chrono::year_month_day& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text;
}

std::string joined(const std::vector<int>& values)
{
    std::string text;
    for (int v : values)
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text.empty() ? "-" : text;
}

}  // namespace

int main(int argc, char** argv)
{
    demo::DayOptions options;
    options.date = today();
    std::string out;
    try {
        std::set<std::string> seen;
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            if (option == "--help" || option == "-h") {
                std::cout << kUsage;
                return 0;
            }
            // A second value would silently win over the first.
            if (!seen.insert(option).second)
                throw UsageError("opção repetida: " + option);
            if (i + 1 >= argc)
                throw UsageError("falta o valor de " + option);
            const std::string value = argv[++i];
            if (option == "--out")
                out = value;
            else if (option == "--seed")
                options.seed = static_cast<std::uint32_t>(integerArgument(option, value));
            else if (option == "--date")
                options.date = parseDate(value);
            else if (option == "--lines")
                options.lines = static_cast<int>(integerArgument(option, value));
            else if (option == "--chambers")
                options.chambers = static_cast<int>(integerArgument(option, value));
            else if (option == "--carcasses")
                options.carcasses = static_cast<int>(integerArgument(option, value));
            else if (option == "--clock-offset") {
                std::size_t used = 0;
                double seconds = 0;
                try {
                    seconds = std::stod(value, &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                if (used == 0 || used != value.size())
                    throw UsageError("valor inválido para --clock-offset: " + value);
                options.clockOffsetSeconds = seconds;
            } else
                throw UsageError("opção desconhecida: " + option);
        }
        if (out.empty())
            throw UsageError("informe o arquivo de saída com --out");
    } catch (const UsageError& e) {
        std::cerr << "r08-demo-db: " << e.what() << "\n" << kUsage;
        return 2;
    }

    const char* password = std::getenv("R08_ROLE_PASSWORD");
    if (!password || !*password) {
        std::cerr << "r08-demo-db: defina a variável de ambiente R08_ROLE_PASSWORD com a senha do papel "
                     "ZOLTA_USER; o banco guarda apenas o seu hash com sal.\n";
        return 2;
    }
    options.rolePassword = password;

    try {
        const demo::DaySummary s = demo::writeDemoDatabase(out, options);
        std::cout << "Banco de demonstração gravado em " << out << "\n"
                  << "Data do abate: " << formatDate(options.date) << " (semente " << options.seed << ")\n"
                  << "Empresas:\n";
        for (const demo::GeneratedCompany& c : s.companies) {
            std::cout << "  " << c.code << " " << c.name << ": "
                      << (c.judgesEachHalf ? "avalia cada meia carcaça" : "avalia a carcaça inteira")
                      << (c.hasParameters ? "" : ", sem parâmetros") << (c.permitted ? "" : ", sem permissão")
                      << ", logotipo " << c.logo << "\n"
                      << "    linhas de abate: " << joined(c.slaughterLines)
                      << "; câmaras de resfriamento: " << joined(c.chillChambers) << "; carcaças: " << c.carcasses
                      << "\n";
        }
        std::cout << "Outras linhas (inativas ou de outro processo): " << joined(s.otherLines) << "\n"
                  << "Carcaças: " << s.carcasses << " no dia, " << s.carcassesDayBefore << " no dia anterior\n"
                  << "Lotes do dia: " << s.lots << "; ordens de compra do dia: " << s.purchaseOrders
                  << "; anomalias registradas: " << s.anomalies << "; meias carcaças para graxaria: "
                  << s.renderingHalves << "\n"
                  << "Câmaras: " << s.chambers << "; endereços: " << s.addresses << "\n";
        if (options.clockOffsetSeconds)
            std::cout << "Relógio do banco deslocado em " << *options.clockOffsetSeconds << " s\n";
    } catch (const std::exception& e) {
        std::cerr << "r08-demo-db: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
