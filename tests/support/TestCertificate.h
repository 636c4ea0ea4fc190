#pragma once
// Throw-away signing certificates for the tests that sign PDF files.
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

// A file's bytes (empty when it cannot be read), and bytes written over a file.
inline QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A self-signed certificate valid from `fromDays` to `toDays` around now, in
// a PKCS#12 file with `password` (the OpenSSL library, so the dates can lie in the past).
inline bool makeCertificate(const QString& path, const char* commonName, long fromDays, long toDays,
                            const char* password)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    if (!key || !cert)
        return false;
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(QRandomGenerator::global()->bounded(1, 1 << 30)));
    X509_gmtime_adj(X509_getm_notBefore(cert), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), toDays * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Frigorífico de Teste"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
    PKCS12* p12 = ok ? PKCS12_create(password, "teste", key, cert, nullptr, 0, 0, 0, 0, 0) : nullptr;
    ok = p12 != nullptr;
    if (ok) {
        unsigned char* der = nullptr;
        const int n = i2d_PKCS12(p12, &der);
        QFile f(path);
        ok = n > 0 && f.open(QIODevice::WriteOnly | QIODevice::Truncate)
             && f.write(reinterpret_cast<const char*>(der), n) == n;
        OPENSSL_free(der);
    }
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}
