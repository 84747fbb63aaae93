// --find TEXT: the units whose name or symbol holds a text.
#pragma once

#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "script/table_formats.h"
#include "script/unit_lookup.h"

namespace tovak {

// Every unit, in chooser order and table order, whose name or symbol holds
// `text` (UTF-8) without regard to the case of a-z, as typed or in the
// keyboard forms of text/unit_forms.h (kWh finds kW·h, meter the metres,
// inches the inch). An alias shares the units of the category it names
// again and adds none.
std::vector<FoundUnit> findUnits(CatalogueLookups& lookups, std::string_view text);

}  // namespace tovak
