#pragma once

#include <QList>
#include <QString>

// A household column of the host's familias and the tablet's domicilios column that holds
// the same value.
struct ColunaDomicilio
{
    QString host;
    QString mobile;
};

// The household's description (animals, ownership, dwelling, water, sewage, rubbish): copied
// unchanged from the host to the tablet by the export and back by the import, in table order.
inline const QList<ColunaDomicilio> ColunasDomicilio = {
    {QStringLiteral("quantosanimais"), QStringLiteral("AnimaisNumero")},
    {QStringLiteral("TemGato"), QStringLiteral("AnimaisGato")},
    {QStringLiteral("TemCachorro"), QStringLiteral("AnimaisCachorro")},
    {QStringLiteral("TemPassaro"), QStringLiteral("AnimaisPassaro")},
    {QStringLiteral("TemCriacao"), QStringLiteral("AnimaisCriacao")},
    {QStringLiteral("TemOutros"), QStringLiteral("AnimaisOutros")},
    {QStringLiteral("casaPropria"), QStringLiteral("Propriedade")},
    {QStringLiteral("SedeTerreno"), QStringLiteral("Localizacao")},
    {QStringLiteral("TipoDomicilio"), QStringLiteral("TipoDomicilio")},
    {QStringLiteral("qtdPessoas"), QStringLiteral("NumeroMoradores")},
    {QStringLiteral("numPecas"), QStringLiteral("NumeroComodos")},
    {QStringLiteral("PropriTerreno"), QStringLiteral("PropriedadeRural")},
    {QStringLiteral("LogradouroFrontal"), QStringLiteral("TipoAcesso")},
    {QStringLiteral("LuzEletrica"), QStringLiteral("Eletrica")},
    {QStringLiteral("TipoHabitacao"), QStringLiteral("MaterialPredominante")},
    {QStringLiteral("AbastecimentoAgua"), QStringLiteral("AbastecimentoAgua")},
    {QStringLiteral("TratamentoAgua"), QStringLiteral("TratamentoAgua")},
    {QStringLiteral("DestinoFezes"), QStringLiteral("Esgoto")},
    {QStringLiteral("DestinoLixo"), QStringLiteral("Lixo")},
};
