#include "forms/C_Global_Form7.h"

#include "platform/dataset/ClientDataSet.h"

void TCF_Global_Form7::SetFlagField(dataset::ClientDataSet* DataSet, const QStringList& Field,
                                    dataset::ProviderFlags Flags)
{
    for (const QString& name : Field) {
        dataset::Field& f = DataSet->fieldByName(name);
        f.providerFlags = Flags;
        f.required = false;
    }
}

void TCF_Global_Form7::SetFlagKey(dataset::ClientDataSet* DataSet, const QStringList& Keys)
{
    if (Keys.isEmpty())
        return;
    // fields() hands out const references to the dataset's own, mutable fields;
    // walking them (rather than looking names up) keeps fields whose names differ
    // only in letter case apart.
    for (const dataset::Field& constField : DataSet->fields()) {
        auto& f = const_cast<dataset::Field&>(constField);
        if (Keys.contains(f.fieldName(), Qt::CaseSensitive))
            f.providerFlags = dataset::pfInUpdate | dataset::pfInWhere | dataset::pfInKey;
        else
            f.providerFlags &= ~dataset::pfInWhere;
    }
}
