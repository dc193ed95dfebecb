/*
 * Turns the way a run ended into a stored name and into the answers built on it: SituacaoDe maps a
 * Resultado to a SituacaoExecucao text, and bemSucedida and resultado judge the run by that text.
 */
#include "historico/Execucao.h"

#include "context/Resultado.h"

// A counter added to the struct must be added here by hand; the defaulted comparison picks it up
// by itself.
Contagens &Contagens::operator+=(const Contagens &o)
{
    pessoasInseridas += o.pessoasInseridas;
    pessoasAtualizadas += o.pessoasAtualizadas;
    domiciliosInseridos += o.domiciliosInseridos;
    domiciliosAtualizados += o.domiciliosAtualizados;
    domiciliosIgnorados += o.domiciliosIgnorados;
    visitasInseridas += o.visitasInseridas;
    visitasDuplicadas += o.visitasDuplicadas;
    visitasIgnoradas += o.visitasIgnoradas;
    separados += o.separados;
    conflitos += o.conflitos;
    jaRecebidos += o.jaRecebidos;
    pessoasEnviadas += o.pessoasEnviadas;
    domiciliosEnviados += o.domiciliosEnviados;
    visitasEnviadas += o.visitasEnviadas;
    return *this;
}

bool Execucao::bemSucedida() const
{
    if (tipo == TipoExecucao::Envio)
        return situacao == SituacaoExecucao::Ok;
    return situacao == SituacaoExecucao::Ok || situacao == SituacaoExecucao::ComSeparados;
}

QString Execucao::resultado() const
{
    if (situacao == SituacaoExecucao::Ok)
        return QStringLiteral("ok");
    // A stop without a text gives "interrompido"; a failed sending without one gives its stored
    // name, "falha-envio".
    if (!texto.isEmpty())
        return texto;
    return situacao == SituacaoExecucao::Parada ? QStringLiteral("interrompido") : situacao;
}

QString SituacaoDe(const Resultado &resultado)
{
    switch (resultado.tipo()) {
    case Resultado::Tipo::Ok:
        return SituacaoExecucao::Ok;
    case Resultado::Tipo::OkComSeparados:
        return SituacaoExecucao::ComSeparados;
    case Resultado::Tipo::Parada:
        return SituacaoExecucao::Parada;
    case Resultado::Tipo::FalhaEnvio:
        return SituacaoExecucao::FalhaEnvio;
    case Resultado::Tipo::TabletEnviouNovo:
        return SituacaoExecucao::TabletEnviouNovo;
    case Resultado::Tipo::Falha:
        break;
    }
    return SituacaoExecucao::Falha;
}

// These words are stored in the history and written out in its SQL, so changing one would leave
// the rows already kept unmatched.
QString NomeTipo(TipoExecucao tipo)
{
    return tipo == TipoExecucao::Envio ? QStringLiteral("envio") : QStringLiteral("recebimento");
}
