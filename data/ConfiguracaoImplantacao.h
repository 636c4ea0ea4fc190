#pragma once
#include <QString>

// What the deployment supplies beside the host's settings: the database driver
// and the password of the role ZOLTA_USER. Read from the environment
// (R08_DRIVER, R08_ROLE_PASSWORD), which wins, and from an optional settings
// file (INI, section [R08], keys Driver and RolePassword). The password is never
// logged, shown or part of an error message.
struct TConfiguracaoImplantacao {
    QString Driver;
    QString RolePassword;
    // Signing the saved map: the PKCS#12 certificate file (R08_SIGN_CERTIFICATE,
    // key SignCertificate; empty: maps are not signed) and the place named in
    // the signature (R08_SIGN_LOCATION, key SignLocation; may be empty). The
    // certificate's password is never stored: it is asked for when signing.
    QString SignCertificate;
    QString SignLocation;

    static constexpr const char* kDriverPadrao = "Ora";

    // `arquivo` may be empty or missing: then only the environment counts.
    static TConfiguracaoImplantacao Ler(const QString& arquivo);
};

// "SET ROLE ZOLTA_USER IDENTIFIED BY <senha>" with the password written so it
// can only ever be a password: bare when it is a plain Oracle identifier, as a
// quoted identifier otherwise. A password that is empty or holds a double quote
// or a control character is refused with an error that does not repeat it.
QString ComandoSetRole(const QString& senha);
