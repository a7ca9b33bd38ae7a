#pragma once

#include "models/sl9000/listings/EcrPrgTecSL9000ListingsQr.h"

// The PLU listings, one for each ROM of the scale: a block a PLU with every
// field of its record, the mode, the price's unit and (2.8) the discount's
// type as their texts. The later ROMs print each name in bold when its bold
// flag is set. The rows come in PLU number order whatever order the grid shows.
class TFrmEcrPrgTecSL9000PLUQr : public TFrmEcrPrgTecSL9000BlockQr {
public:
  enum class TRom { V10, V23, V28 };
  explicit TFrmEcrPrgTecSL9000PLUQr(TRom rom = TRom::V10);

  TRom Rom() const { return m_rom; }

  // The texts of the coded fields; a code without one prints as its number.
  static QString ModeText(const QVariant& mode);
  static QString FlagText(const QVariant& flag);
  static QString DiscountTypeText(const QVariant& type);

protected:
  void Arrange(TTable& table) override;

private:
  void DetailBand1BeforePrint();

  TRom m_rom;
};

class TFrmEcrPrgTecSL9000PLUV23Qr : public TFrmEcrPrgTecSL9000PLUQr {
public:
  TFrmEcrPrgTecSL9000PLUV23Qr() : TFrmEcrPrgTecSL9000PLUQr(TRom::V23) {}
};

class TFrmEcrPrgTecSL9000PLUV28Qr : public TFrmEcrPrgTecSL9000PLUQr {
public:
  TFrmEcrPrgTecSL9000PLUV28Qr() : TFrmEcrPrgTecSL9000PLUQr(TRom::V28) {}
};

// Makes the three PLU listings known; RegisterSL9000Listings calls it.
void RegisterSL9000PLUListings();
