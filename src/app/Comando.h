#pragma once

#include "context/Configuracao.h"

#include <QString>
#include <QStringList>

// What a command leaves of its run: its log in Registros, and the summary at its end.
enum class Registro
{
    Nenhum,
    Log,
    LogEResumo,
};

// One command of the command line: how --help shows it and what the parser runs.
struct Comando
{
    QString nome;
    // Its entry in --help: the name with its arguments, and what it does, one text per line.
    QString uso;
    QStringList descricao;
    int (*executa)(const Configuracao &, const QStringList &);
    Registro registro = Registro::Nenhum;
    // The settings a run with a log needs, checked before its log is made.
    Configuracao::Verificacao verificacao = Configuracao::Verificacao::Completa;
};
