#pragma once

#include <QString>

class Importacao;

// Keeps one position at which the agent saved a record in the host table gps, unless a row
// of that professional, host code, date, kind, operation and position is there already. An
// empty position writes nothing; "Localização" (no position) is stored as "-- --", and is
// therefore never recognised as already written. `codProfissionalTeste` (empty: null) is the
// professional of the existence test, `codProfissional` the one written. `dataLanc` is the
// record's mobile DataLanc.
void GravaGps(Importacao &imp, const QString &tipo, const QString &operacao, const QString &posicao,
              const QString &codProfissionalTeste, const QString &codProfissional,
              const QString &codPessoa, const QString &dataLanc);

// Both positions of an imported record, after its other host writes: the creation position
// (`gpsinsert`) as "Inserção", then the change position (`gpsupdate`) as "Atualização".
void GravaPosicoes(Importacao &imp, const QString &tipo, const QString &gpsinsert,
                   const QString &gpsupdate, const QString &codProfissionalTeste,
                   const QString &codProfissional, const QString &codPessoa,
                   const QString &dataLanc);
