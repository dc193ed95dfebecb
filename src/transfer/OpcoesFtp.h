#pragma once

#include "context/Configuracao.h"

#include <QString>

// How the client reaches the server (LeOpcoesFtp: the deployment's settings).
struct OpcoesFtp
{
    bool passivo = false;
    // Seconds the server may stay silent during a step; 0: no limit of the client's own.
    int tempoLimite = 0;
    TlsFtp tls = TlsFtp::Nao;
    // With TLS, what the server's certificate is checked against: this PEM file's certificates
    // only (the server's own or its authority's, its name checked too), or the pin of its key
    // ("sha256//...", curl's form), or both; with neither, the system's authorities and the
    // name.
    QString certificadoCA;
    QString chavePublica;
};

// The deployment's settings of Implantacao.ini [Ftp]: Passivo=Sim (off when absent),
// TempoLimite, TLS, CertificadoCA and ChavePublica. Raises Erro for a TLS value it does not
// know and, with TLS, for a CertificadoCA file that cannot be read or a ChavePublica not of
// the form sha256//<base64 of 32 bytes> (several joined by ";"): every run reads them at its
// start, so a wrong setting ends it before it does anything.
OpcoesFtp LeOpcoesFtp(const Configuracao &configuracao);
