/*
 * Signs a PDF with the key and certificate from a PKCS#12 file, and reports on the signatures a
 * file holds. loadSigner checks the file, password, key match and validity dates before any PDF
 * work. signPdf then has QPDF rewrite the whole document with a signature dictionary and an
 * invisible widget field holding placeholder /ByteRange and /Contents values. It patches the byte
 * ranges in place, computes a detached CMS signature over every byte outside the /Contents hex
 * string, and writes that signature into the string. checkPdfSignatures asks Poppler to validate
 * each signature field and turns the results into Portuguese status texts.
 */
#include "PdfSigning.h"

#include "Report.h"
#include "platform/io/ReadErrorText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <poppler-form.h>
#include <poppler-qt6.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace report {

namespace {

// Unlike the refusals in the other PDF readers, the message here is shown exactly as given, with
// no common prefix.
[[noreturn]] void refuse(const QString& why) { throw ReportError(why); }

// Deleter that hands an OpenSSL object to its own free function, so each unique_ptr below releases
// its object on every exit path, thrown refusals included.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Pkcs12Ptr = std::unique_ptr<PKCS12, Freer<PKCS12, PKCS12_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Freer<CMS_ContentInfo, CMS_ContentInfo_free>>;
struct ChainFree {
    // Frees each certificate in the stack, then the stack itself.
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
using ChainPtr = std::unique_ptr<STACK_OF(X509), ChainFree>;

QString openSslReason() {
    // ERR_get_error returns the earliest queued error. The rest are cleared so they cannot leak
    // into a later message. An empty string means the queue held nothing.
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e) return QString();
    char text[256];
    // Longer OpenSSL texts are cut to fit the 256-byte buffer.
    ERR_error_string_n(e, text, sizeof text);
    return QString::fromLatin1(text);
}

// The key, its certificate and the chain of a PKCS#12 file, checked for
// what a plant can act on: the file, the password, the validity dates.
struct Signer {
    KeyPtr key;
    CertPtr certificate;
    ChainPtr chain;
};

Signer loadSigner(const QString& fileName, const QByteArray& password, const QDateTime& when) {
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Não foi possível ler o certificado %1: %2. Confira o caminho e a permissão de leitura.")
                   .arg(shown, io::readErrorText(fileName, file.errorString())));
    const QByteArray bytes = file.readAll();
    // d2i_PKCS12 advances p past what it parsed; bytes must outlive the call because p points into
    // it.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    Pkcs12Ptr p12(d2i_PKCS12(nullptr, &p, long(bytes.size())));
    if (!p12) {
        ERR_clear_error();
        refuse(QStringLiteral("O arquivo %1 não é um certificado PKCS#12 (.p12 ou .pfx) legível.").arg(shown));
    }
    // An empty password may have been stored as none at all: both are tried, as OpenSSL's own tools do.
    const bool passwordOk = PKCS12_verify_mac(p12.get(), password.constData(), int(password.size())) == 1 ||
                            (password.isEmpty() && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1);
    // Failed MAC checks leave entries in OpenSSL's error queue; clearing them keeps openSslReason
    // from reporting a stale error later.
    ERR_clear_error();
    // Checking the MAC before parsing lets a wrong password get its own message instead of a
    // generic parse failure.
    if (!passwordOk)
        refuse(QStringLiteral("Senha incorreta para o certificado %1. Confira a senha e tente de novo.").arg(shown));
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (PKCS12_parse(p12.get(), password.constData(), &key, &cert, &chain) != 1) {
        const QString why = openSslReason();
        refuse(QStringLiteral("O certificado %1 não pôde ser aberto (%2).").arg(shown, why));
    }
    // Ownership moves into the smart pointers at once. chain may stay null when the file carries
    // no extra certificates, and later code checks for that.
    Signer s{KeyPtr(key), CertPtr(cert), ChainPtr(chain)};
    if (!s.key || !s.certificate)
        refuse(QStringLiteral("O arquivo %1 não traz a chave privada e o certificado juntos; exporte-os num só .p12.")
                   .arg(shown));
    // Catches a file whose key belongs to a different certificate before a signature that could
    // never verify is produced.
    if (X509_check_private_key(s.certificate.get(), s.key.get()) != 1) {
        ERR_clear_error();
        refuse(QStringLiteral("A chave do arquivo %1 não corresponde ao seu certificado.").arg(shown));
    }
    const time_t at = time_t(when.toSecsSinceEpoch());
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    auto asDate = [](const ASN1_TIME* t) {
        tm parts{};
        ASN1_TIME_to_tm(t, &parts);
        return QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday).toString(QStringLiteral("dd/MM/yyyy"));
    };
    time_t check = at;
    // X509_cmp_time is negative when the certificate time is earlier than the check time. A
    // notAfter earlier than `when` means the certificate has expired; a notBefore later than
    // `when` means it is not valid yet.
    if (X509_cmp_time(X509_get0_notAfter(s.certificate.get()), &check) < 0)
        refuse(QStringLiteral("O certificado %1 venceu em %2. Gere ou peça um certificado novo.")
                   .arg(shown, asDate(X509_get0_notAfter(s.certificate.get()))));
    if (X509_cmp_time(X509_get0_notBefore(s.certificate.get()), &check) > 0)
        refuse(QStringLiteral("O certificado %1 só vale a partir de %2. Confira o relógio da máquina.")
                   .arg(shown, asDate(X509_get0_notBefore(s.certificate.get()))));
    return s;
}

QString commonName(X509* cert) {
    X509_NAME* subject = X509_get_subject_name(cert);
    // Takes the first common-name entry of the subject; an empty string means there is none, or
    // its conversion failed.
    const int i = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (i < 0) return QString();
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, i)));
    if (n < 0) return QString();
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
    // OpenSSL allocated the UTF-8 buffer, so OpenSSL must free it after the copy into QString.
    OPENSSL_free(utf8);
    return name;
}

// With a null output pointer, i2d_X509 only returns the encoded length.
int derSize(X509* cert) { return i2d_X509(cert, nullptr); }

// Placeholders the writer puts into the signature dictionary, found again
// in its output and overwritten in place (same length) once the offsets are known.
constexpr char kRangePlaceholder[] = "1111111111 2222222222 3333333333";

std::string toStd(const QString& s) { return s.toStdString(); }

}  // namespace

QString certificateHolder(const QString& certificateFile, const QByteArray& password) {
    // Checked against the current time, so an expired or not-yet-valid certificate is refused here
    // as well.
    Signer s = loadSigner(certificateFile, password, QDateTime::currentDateTimeUtc());
    return commonName(s.certificate.get());
}

QByteArray signPdf(const QByteArray& pdf, const SignatureRequest& request) {
    const Signer signer = loadSigner(request.certificateFile, request.password, request.when);

    // Room for the CMS container: the certificates it carries, the signed
    // attributes and the signature value, with a margin.
    int reserve = 8192 + derSize(signer.certificate.get());
    // The chain may be null; then only the signer's certificate counts.
    for (int i = 0; signer.chain && i < sk_X509_num(signer.chain.get()); ++i)
        reserve += derSize(sk_X509_value(signer.chain.get(), i));

    QByteArray prepared;
    try {
        QPDF doc;
        doc.setSuppressWarnings(true);
        // The name only labels the buffer in QPDF's messages.
        doc.processMemoryFile("mapa", pdf.constData(), size_t(pdf.size()));
        QPDFObjectHandle root = doc.getRoot();
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(doc).getAllPages();
        if (pages.empty()) refuse(QStringLiteral("O PDF não tem páginas para assinar."));
        // The signature widget is attached to the first page.
        QPDFObjectHandle page = pages.front().getObjectHandle();

        using O = QPDFObjectHandle;
        QPDFObjectHandle sig = doc.makeIndirectObject(O::newDictionary());
        sig.replaceKey("/Type", O::newName("/Sig"));
        sig.replaceKey("/Filter", O::newName("/Adobe.PPKLite"));
        sig.replaceKey("/SubFilter", O::newName("/adbe.pkcs7.detached"));
        // The placeholder holds three 10-digit numbers, wide enough for any real offset. It keeps
        // the array's width fixed so it can be overwritten later without shifting a byte.
        sig.replaceKey("/ByteRange", O::parse(std::string("[0 ") + kRangePlaceholder + "]"));
        // The code expects the writer to emit these reserve zero bytes as a hex string of
        // 2*reserve '0' digits, which it searches for after writing.
        sig.replaceKey("/Contents", O::newString(std::string(size_t(reserve), '\0')));
        const QDateTime utc = request.when.toUTC();
        sig.replaceKey("/M", O::newString(toStd(utc.toString(QStringLiteral("'D:'yyyyMMddHHmmss")) + "+00'00'")));
        const QString name = commonName(signer.certificate.get());
        // /Name, /Reason and /Location are added only when they have content.
        if (!name.isEmpty()) sig.replaceKey("/Name", O::newUnicodeString(toStd(name)));
        if (!request.reason.isEmpty()) sig.replaceKey("/Reason", O::newUnicodeString(toStd(request.reason)));
        if (!request.location.isEmpty()) sig.replaceKey("/Location", O::newUnicodeString(toStd(request.location)));

        // An invisible field (no area on the page, printed flag set as PDF/A asks of every annotation).
        QPDFObjectHandle widget = doc.makeIndirectObject(O::newDictionary());
        widget.replaceKey("/Type", O::newName("/Annot"));
        widget.replaceKey("/Subtype", O::newName("/Widget"));
        widget.replaceKey("/FT", O::newName("/Sig"));
        // The field name carries the signing time in seconds since the epoch.
        widget.replaceKey("/T", O::newUnicodeString("Assinatura " + std::to_string(utc.toSecsSinceEpoch())));
        // A zero-size /Rect keeps the field invisible on the page.
        widget.replaceKey("/Rect", O::parse("[0 0 0 0]"));
        widget.replaceKey("/F", O::newInteger(132));  // Print | Locked
        widget.replaceKey("/P", page);
        widget.replaceKey("/V", sig);
        // PDF/A asks every widget for an appearance; an empty one draws nothing.
        QPDFObjectHandle appearance = O::newStream(&doc, std::string());
        appearance.getDict().replaceKey("/Type", O::newName("/XObject"));
        appearance.getDict().replaceKey("/Subtype", O::newName("/Form"));
        appearance.getDict().replaceKey("/BBox", O::parse("[0 0 0 0]"));
        widget.replaceKey("/AP", O::newDictionary({{"/N", appearance}}));
        QPDFObjectHandle annots = page.getKey("/Annots");
        // A page that already has annotations keeps them; the widget is added at the end.
        if (annots.isArray())
            annots.appendItem(widget);
        else
            page.replaceKey("/Annots", O::newArray({widget}));
        QPDFObjectHandle form = root.getKey("/AcroForm");
        // A document without an AcroForm gets a new indirect one hooked into the catalog.
        if (!form.isDictionary()) {
            form = doc.makeIndirectObject(O::newDictionary());
            root.replaceKey("/AcroForm", form);
        }
        QPDFObjectHandle fields = form.getKey("/Fields");
        if (!fields.isArray()) {
            fields = O::newArray();
            form.replaceKey("/Fields", fields);
        }
        // The same widget object serves as both the page annotation and the form field.
        fields.appendItem(widget);
        form.replaceKey("/SigFlags", O::newInteger(3));  // signatures exist; append only

        // Streams as they are (the XMP metadata stays unfiltered), no object
        // streams and an end-of-line before every endstream: what PDF/A-1 asks.
        QPDFWriter writer(doc);
        writer.setOutputMemory();
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.setNewlineBeforeEndstream(true);
        // QPDF writes a complete new file rather than an incremental update, so every offset is
        // known only after this point.
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        prepared = QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const ReportError&) {
        // Refusals raised inside the block, such as a PDF without pages, pass through unchanged
        // rather than being rewrapped below.
        throw;
    } catch (const std::exception& e) {
        refuse(QStringLiteral("O PDF não pôde ser preparado para a assinatura (%1).").arg(QString::fromUtf8(e.what())));
    }

    // The placeholders, each once in the file.
    const QByteArray zeros = '<' + QByteArray(2 * reserve, '0') + '>';
    const qsizetype contents = prepared.indexOf(zeros);
    const qsizetype range = prepared.indexOf(kRangePlaceholder);
    // A second match after the first would make the /Contents position ambiguous.
    if (contents < 0 || range < 0 || prepared.indexOf(zeros, contents + 1) >= 0)
        refuse(QStringLiteral("O PDF não pôde ser preparado para a assinatura (marcas não encontradas)."));
    // The brackets around the range placeholder bound the space available for the real array.
    const qsizetype open = prepared.lastIndexOf('[', range), close = prepared.indexOf(']', range);
    // For example, with reserve 10000 the hex string with its angle brackets is 20002 bytes. If it
    // starts at 5000 in a 30000-byte file, afterContents is 25002 and the array becomes [0 5000
    // 25002 4998].
    const qsizetype afterContents = contents + zeros.size();
    QByteArray ranges = "[0 " + QByteArray::number(contents) + ' ' + QByteArray::number(afterContents) + ' ' +
                        QByteArray::number(prepared.size() - afterContents) + ']';
    if (open < 0 || close < 0 || ranges.size() > close + 1 - open)
        refuse(QStringLiteral("O PDF não pôde ser preparado para a assinatura (intervalo)."));
    // Padding with spaces to the old width keeps every offset in the file, including those just
    // written, valid.
    ranges = ranges.leftJustified(close + 1 - open, ' ');
    prepared.replace(open, ranges.size(), ranges);

    // The CMS container over every byte but the hex string that will hold it.
    const QByteArray covered = prepared.left(contents) + prepared.mid(afterContents);
    // The bytes signed are exactly the two ranges written into /ByteRange: everything before the
    // '<' and everything after the '>'.
    BioPtr data(BIO_new_mem_buf(covered.constData(), int(covered.size())));
    // DETACHED leaves the content out of the container, BINARY stops line-end translation of the
    // PDF bytes, and NOSMIMECAP omits the S/MIME capabilities attribute.
    CmsPtr cms(CMS_sign(signer.certificate.get(), signer.key.get(), signer.chain.get(), data.get(),
                        CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP));
    if (!cms) refuse(QStringLiteral("A assinatura não pôde ser calculada (%1).").arg(openSslReason()));
    unsigned char* der = nullptr;
    const int derLength = i2d_CMS_ContentInfo(cms.get(), &der);
    if (derLength <= 0) refuse(QStringLiteral("A assinatura não pôde ser gravada (%1).").arg(openSslReason()));
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(der), derLength).toHex().toUpper();
    OPENSSL_free(der);
    // A signature larger than the reserve would overwrite bytes outside the string and invalidate
    // the byte ranges.
    if (hex.size() > 2 * reserve) refuse(QStringLiteral("A assinatura ficou maior que o espaço reservado a ela."));
    // Written just after the '<'; any unused zeros remain as padding inside the string.
    prepared.replace(contents + 1, hex.size(), hex);
    return prepared;
}

std::vector<SignatureCheck> checkPdfSignatures(const QString& fileName) {
    const QString shown = QDir::toNativeSeparators(fileName);
    // Checked first so a missing file gets its own message rather than Poppler's generic failure.
    if (!QFile::exists(fileName)) refuse(QStringLiteral("O arquivo %1 não existe.").arg(shown));
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(fileName);
    // A locked, password-protected document is refused, just like an unreadable one.
    if (!doc || doc->isLocked()) refuse(QStringLiteral("O arquivo %1 não pôde ser lido como PDF.").arg(shown));
    std::vector<SignatureCheck> checks;
    for (const auto& field : doc->signatures()) {
        // The certificate is verified at the current time, with no OCSP revocation lookup.
        const Poppler::SignatureValidationInfo info = field->validate(
            Poppler::FormFieldSignature::ValidateVerifyCertificate |
                Poppler::FormFieldSignature::ValidateWithoutOCSPRevocationCheck,
            QDateTime::currentDateTimeUtc());
        SignatureCheck c;
        c.signer = info.signerName();
        c.signerSubject = info.signerSubjectDN();
        c.signedAt = QDateTime::fromSecsSinceEpoch(info.signingTime(), Qt::UTC);
        c.reason = info.reason();
        c.location = info.location();
        const QByteArray certificate = info.certificateInfo().certificateData();
        // The fingerprint is uppercase hex with colon separators, filled only when Poppler
        // supplies the certificate's bytes.
        if (!certificate.isEmpty())
            c.certificateSha256 = QString::fromLatin1(
                QCryptographicHash::hash(certificate, QCryptographicHash::Sha256).toHex(':').toUpper());
        c.wholeFile = info.signsTotalDocument();
        switch (info.signatureStatus()) {
        case Poppler::SignatureValidationInfo::SignatureValid:
            // valid is set only for this status; every other outcome leaves it false.
            c.valid = true;
            c.status = QStringLiteral("assinatura válida");
            break;
        case Poppler::SignatureValidationInfo::SignatureDigestMismatch:
            c.status = QStringLiteral("o conteúdo foi alterado depois da assinatura");
            break;
        case Poppler::SignatureValidationInfo::SignatureInvalid:
            c.status = QStringLiteral("assinatura inválida");
            break;
        case Poppler::SignatureValidationInfo::SignatureDecodingError:
            c.status = QStringLiteral("assinatura ilegível (CMS malformado)");
            break;
        default:
            c.status = QStringLiteral("a assinatura não pôde ser verificada");
            break;
        }
        // valid stays true here; only the text says the signature does not cover the whole file.
        if (c.valid && !c.wholeFile) c.status = QStringLiteral("assinatura válida, mas o arquivo foi alterado depois dela");
        switch (info.certificateStatus()) {
        case Poppler::SignatureValidationInfo::CertificateTrusted:
            c.certificateStatus = QStringLiteral("certificado confiável");
            break;
        case Poppler::SignatureValidationInfo::CertificateUntrustedIssuer:
        // An untrusted issuer and an unknown issuer share one message that points the user to the
        // fingerprint.
        case Poppler::SignatureValidationInfo::CertificateUnknownIssuer:
            c.certificateStatus =
                QStringLiteral("emissor do certificado não reconhecido por esta máquina; confira a impressão digital");
            break;
        case Poppler::SignatureValidationInfo::CertificateRevoked:
            c.certificateStatus = QStringLiteral("certificado revogado");
            break;
        case Poppler::SignatureValidationInfo::CertificateExpired:
            c.certificateStatus = QStringLiteral("certificado vencido na data da assinatura");
            break;
        default:
            c.certificateStatus = QStringLiteral("certificado não verificado");
            break;
        }
        checks.push_back(c);
    }
    // A file without signature fields gives an empty list, not an error.
    return checks;
}

}  // namespace report
