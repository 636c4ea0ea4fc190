#pragma once
// The functions the host calls by name. On 32-bit x86 they follow the host's
// register convention (first three integer/pointer arguments in EAX, EDX, ECX;
// the callee pops the stack); elsewhere the platform's C convention.
#include <cstdint>

#if defined(__i386__)
#define R08_CALL __attribute__((regparm(3), stdcall))
#else
#define R08_CALL
#endif
#define R08_EXPORT __attribute__((visibility("default")))

extern "C" {

// Applies the host's settings text (see TSettingsText) and connects.
R08_EXPORT void R08_CALL DBSyncXE(std::int32_t unread1, std::int32_t unread2, const char* settings);

// Switches the database session's company.
R08_EXPORT void R08_CALL SetEmpresa(double codigo_empresa);

// Releases the data module (and the lookup dialogs); a second call does nothing.
R08_EXPORT void R08_CALL LibExit();

// The error text of the last export call (UTF-8), empty when it succeeded. Valid
// until the next call into the library.
R08_EXPORT const char* R08_CALL R08_LastError();

}
