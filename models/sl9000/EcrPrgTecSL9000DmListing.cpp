#include "framework/EcrUnit.h"
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "tec/program/EcrPrgTecDmTable.h"

namespace {

// The listing of each listed program table of the scale; the others have none.
const std::pair<const char*, const char*> kSL9000Listings[] = {
    {"tEcrPrgTecSL9000PLU", "TFrmEcrPrgTecSL9000PLUQr"},
    {"tEcrPrgTecSL9000PLUV23", "TFrmEcrPrgTecSL9000PLUV23Qr"},
    {"tEcrPrgTecSL9000PLUV28", "TFrmEcrPrgTecSL9000PLUV28Qr"},
    {"tEcrPrgTecSL9000Ingredient", "TFrmEcrPrgTecSL9000IngredientQr"},
    {"tEcrPrgTecSL9000Nutrition", "TFrmEcrPrgTecSL9000NutritionQr"},
    {"tEcrPrgTecSL9000Vendor", "TFrmEcrPrgTecSL9000VendorQr"},
};

}  // namespace

const TEcrFormClass* tEcrPrgTecSL9000::GetQrClass() const {
  // The nearest class of the table's own that has a listing.
  for (const TClass* cls = ClassType(); cls; cls = cls->Parent())
    for (const auto& [prg, listing] : kSL9000Listings)
      if (cls->Name() == QLatin1StringView(prg)) return TecFormClass(QLatin1StringView(listing));
  return nullptr;
}
