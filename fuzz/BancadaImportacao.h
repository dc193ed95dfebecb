#pragma once

#include "fixtures/AmbienteTeste.h"
#include "fixtures/ConferenciaImportacao.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// One throw-away host database for a whole fuzzing run: the host of the import tests with
// the rows the tablet work meets, put back after every input that changed it (a few deletes
// and inserts, checked against the picture taken at the start) instead of a fresh copy per
// input.
//
// An input is either a whole tablet file (first byte even: the rest is the file) or a
// program of hostile edits (first byte odd) applied to a valid file with work of every
// kind. Each is imported as the received file; a run that leaves the host other than the
// transaction rules allow, or lets an exception out, aborts with the reason.
class BancadaImportacao
{
public:
    BancadaImportacao();

    void executa(const QByteArray &entrada);
    // How the runs ended: "ok" or the beginning of the message.
    const QMap<QString, int> &desfechos() const { return m_desfechos; }
    int execucoes() const { return m_execucoes; }
    // Records set aside over every run.
    int separados() const { return m_separados; }

    // The input for a whole file and for a program of edits.
    static QByteArray arquivoInteiro(const QByteArray &arquivo) { return '\0' + arquivo; }
    static QByteArray programa(const QByteArray &edicoes) { return '\1' + edicoes; }

private:
    void restaura(const RetratoHost &depois);

    AmbienteTeste m_ambiente;
    QString m_recebido;
    QByteArray m_tabletBase;
    std::unique_ptr<LeitorHost> m_leitor;
    RetratoHost m_base;
    QStringList m_registros;
    QMap<QString, int> m_desfechos;
    int m_execucoes = 0;
    int m_separados = 0;
};
