#pragma once

#include <vector>

#include "models/fs2600/forms/EcrPrgTecFs2600ListingsQr.h"

// The listings of the Ma1535 program tables, laid out by the same two
// layouts as the Fs2600's: twelve column listings (a title band with the
// date printed and "Page : ", bold headings, a line a row) and three record
// listings (cashiers, departments, PLUs: lines of caption and value pairs a
// row under a page header).
const std::vector<TFs2600ColumnListingDesc>& Ma1535ColumnListings();
const std::vector<TFs2600CardListingDesc>& Ma1535CardListings();

// Makes every Ma1535 listing known under its class name.
void RegisterMa1535Listings();
