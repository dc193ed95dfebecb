#pragma once

#include <QList>
#include <QString>

class Configuracao;
class Painel;

// One check of a deployment: what was looked at and, when it failed, what to do about it.
struct ItemVerificacao
{
    QString item;
    bool ok = false;
    // Found (OK), or the fix: the file, section and key, or the command to run.
    QString texto;
};

// Looks at a deployment in the order a person would fix it: the settings files and their keys,
// the host database with its account, the template and the working tablet file, the FTP
// account and its folders, and the settings folder with its subfolders. Changes nothing
// anywhere: no file is written, made or taken, nothing is sent. Never throws.
QList<ItemVerificacao> VerificaImplantacao(const Configuracao &configuracao, Painel &painel);

// "OK     item: texto" or "FALHA  item: texto".
QString LinhaVerificacao(const ItemVerificacao &item);
