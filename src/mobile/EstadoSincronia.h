#pragma once

#include "db/ConsultasGuardadas.h"
#include "db/MobileConnection.h"
#include "mobile/FormaMobile.h"

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class Configuracao;
class MobileQuery;

// What the program and each agent's tablet agreed on, kept in the settings folder
// (Sincronia.db, SQLite, readable by its owner only), so that the same tablet work received
// twice lands once:
// - for every tablet record an import wrote (a person, her health conditions, a household, a
//   visit), the host record it went to and the tablet's values then, by agent, table and the
//   record's key in the tablet file;
// - for every agent, the tablet file last received whole: its size, time and contents' hash,
//   which tell that the file on the server holds no work still to be received.
class EstadoSincronia
{
public:
    explicit EstadoSincronia(const Configuracao &configuracao);
    ~EstadoSincronia();
    EstadoSincronia(const EstadoSincronia &) = delete;
    EstadoSincronia &operator=(const EstadoSincronia &) = delete;

    static QString caminho(const Configuracao &configuracao);
    static constexpr int Versao = 1;

    // Opens the file, making it and its tables when missing. Raises Erro when it cannot be
    // opened, read or made (the caller goes on without it).
    void abre();

    // Tables of the agreements.
    static inline const QString Pessoas = QStringLiteral("pessoas");
    static inline const QString CondicoesSaude = QStringLiteral("pessoasCondSaude");
    static inline const QString Domicilios = QStringLiteral("Domicilios");
    static inline const QString Visitas = QStringLiteral("faa");

    struct Acordo
    {
        QString tabela;
        QString chave;
        // The host record's code (for a visit, its number).
        QString codigo;
        // The tablet's values as written, by lower-case column name.
        LinhaMobile valores;
        QDateTime momento;
    };

    // The last agreement on that record of the agent's tablet, made after `desde` (any when
    // `desde` is invalid); nothing when there is none.
    std::optional<Acordo> acordo(const QString &cartao, const QString &tabela, const QString &chave,
                                 const QDateTime &desde);
    // Whether the agent's tablet has any agreement made after `desde` (any when invalid).
    bool temAcordos(const QString &cartao, const QDateTime &desde);
    // Keeps `acordos` for the agent at `momento`, in one transaction, each replacing the one
    // before on the same record.
    void grava(const QString &cartao, const QList<Acordo> &acordos, const QDateTime &momento);

    struct Recebido
    {
        qint64 tamanho = -1;
        QDateTime modificado;
        QByteArray hash;
    };
    std::optional<Recebido> ultimoRecebido(const QString &cartao);
    void gravaRecebido(const QString &cartao, const Recebido &recebido);

    // Forgets the agreements made before `limite`.
    void poda(const QDateTime &limite);

private:
    MobileQuery &consulta(const QString &sql);
    void confereVersao();

    QString m_arquivo;
    MobileConnection m_conexao;
    ConsultasGuardadas m_consultas;
};

// The SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray HashDoArquivo(const QString &arquivo);
