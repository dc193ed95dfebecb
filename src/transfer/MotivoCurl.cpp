/*
 * Turns a libcurl result code into one line of text for the operator, using a table of Portuguese
 * explanations and libcurl's own description.
 */
#include "transfer/MotivoCurl.h"

#include <curl/curl.h>

using namespace Qt::StringLiterals;

namespace {

// Codes that call for the same action share a text. The data connection failures point to opposite
// settings: those of active mode suggest Passivo=Sim, those of passive mode Passivo=Não. An empty
// result means there is no Portuguese text, and MotivoCurl relies on that, so a new case must
// never return an empty string.
QString emPortugues(int codigo)
{
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return u"o endereço do servidor não foi encontrado: confira o Host da conta do FTP"_s;
    case CURLE_COULDNT_CONNECT:
        return u"não foi possível conectar ao servidor: ele pode estar desligado, o Host ou a "
               u"porta da conta do FTP podem estar errados, ou a rede pode bloquear a conexão"_s;
    case CURLE_OPERATION_TIMEDOUT:
        return u"o servidor não respondeu a tempo"_s;
    case CURLE_LOGIN_DENIED:
        return u"o servidor recusou o usuário ou a senha"_s;
    case CURLE_REMOTE_ACCESS_DENIED:
        return u"o servidor negou o acesso à pasta ou ao arquivo"_s;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return u"o arquivo não está no servidor"_s;
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        return u"o servidor fechou a conexão ou respondeu o que não se esperava"_s;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return u"a conexão com o servidor caiu"_s;
    case CURLE_PARTIAL_FILE:
        return u"a transferência parou antes do fim"_s;
    case CURLE_UPLOAD_FAILED:
        return u"o servidor não aceitou o envio do arquivo"_s;
    case CURLE_WRITE_ERROR:
        return u"o arquivo baixado não pôde ser gravado no disco (o disco pode estar cheio)"_s;
    case CURLE_READ_ERROR:
        return u"o arquivo a enviar não pôde ser lido do disco"_s;
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PORT_FAILED:
        return u"o servidor não abriu a conexão dos dados em modo ativo: experimente "
               u"[Ftp] Passivo=Sim no Implantacao.ini"_s;
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
        return u"a conexão dos dados em modo passivo falhou: experimente [Ftp] Passivo=Não no "
               u"Implantacao.ini"_s;
    default:
        return {};
    }
}

} // namespace

// Takes a plain int so that callers need not include curl's header. CURLE_OPERATION_TIMEDOUT gives
// "o servidor não respondeu a tempo (curl: ...)", with libcurl's description inside the
// parentheses; a code the table lacks gives that description alone, so the result still says
// something.
QString MotivoCurl(int codigo)
{
    const QString curl = QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(codigo)));
    const QString texto = emPortugues(codigo);
    return texto.isEmpty() ? curl : texto + u" (curl: "_s + curl + u')';
}
