#pragma once
#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <cstdint>

// The host's view of the plug-in: loaded by path, exports resolved by name.
// Shares no code with the library (beyond the settings file reader of main.cpp);
// the calling convention is declared here too.
#if defined(__i386__)
#define R08_HOST_CALL __attribute__((regparm(3), stdcall))
#else
#define R08_HOST_CALL
#endif

struct CallResult {
    bool ok = false;
    QString error;  // the library's last error text, or the host's own failure
};

class PluginLibrary {
public:
    explicit PluginLibrary(QString path);
    ~PluginLibrary();

    bool isLoaded() const { return lib_.isLoaded(); }
    const QString& path() const { return path_; }

    CallResult load();
    CallResult dbSyncXE(const QByteArray& settings);
    CallResult setEmpresa(double code);
    CallResult libExit();
    CallResult openReport(bool modal);
    CallResult unload();

    // Runs one command line word: DBSyncXE, SetEmpresa=N, LibExit, Unload,
    // Open=modal, Open=nonmodal.
    CallResult run(const QString& command, const QByteArray& settings);

private:
    using FnDBSyncXE = void(R08_HOST_CALL*)(std::int32_t, std::int32_t, const char*);
    using FnSetEmpresa = void(R08_HOST_CALL*)(double);
    using FnNoArguments = void(R08_HOST_CALL*)();
    using FnOpen = void(R08_HOST_CALL*)(std::int32_t, bool);
    using FnLastError = const char*(R08_HOST_CALL*)();

    QFunctionPointer require(const char* name, QString& error);
    CallResult afterCall();

    QString path_;
    QLibrary lib_;
};
