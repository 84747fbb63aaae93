#include "app/main_cycle.h"

#include <new>

#include "app/category_chooser.h"
#include "app/error_trap.h"
#include "app/loading_screen.h"
#include "table/table_screen.h"

namespace tovak {

namespace {

enum class Step { Loading, Choosing, Showing };

// Runs one screen and names the screen that follows it.
Step runStep(Session& session, Step step) {
  switch (step) {
    case Step::Loading: showLoadingScreen(session); return Step::Choosing;
    case Step::Choosing: chooseCategory(session); return Step::Showing;
    case Step::Showing: runTableScreen(session); return Step::Choosing;
  }
  return Step::Choosing;
}

// The screen that a restart of the error trap runs next.
Step stepAfter(Restart restart) {
  switch (restart) {
    case Restart::LoadingScreen: return Step::Loading;
    case Restart::CategoryChooser: return Step::Choosing;
    case Restart::TableScreen: return Step::Showing;
  }
  return Step::Loading;
}

// Plain words for the screen that was running when memory ran out.
const char* stepWords(Step step) {
  switch (step) {
    case Step::Loading: return "while on the loading screen";
    case Step::Choosing: return "while showing the category list";
    case Step::Showing: return "while showing the table";
  }
  return "";
}

// Hands a failure to the error trap, or reports it when the trap is not armed.
Step handleFailure(Session& session, const TovakError& error) {
  if (!session.trapArmed) fatalReport(session, error);
  return stepAfter(runErrorTrap(session, error));
}

// Creates the category table: entries 1 to categoryCount, all empty.
void createCategoryTable(UnitCatalogue& catalogue) {
  for (int n = 1; n <= catalogue.categoryCount; ++n) catalogue.category(n) = CategoryEntry{};
}

}  // namespace

void runMainCycle(Session& session) {
  session.catalogue.categoryCount = MaxCategories;
  createCategoryTable(session.catalogue);
  Step step = Step::Loading;
  for (;;) {
    try {
      step = runStep(session, step);
    } catch (const TovakError& error) {
      step = handleFailure(session, error);
    } catch (const std::bad_alloc&) {
      step = handleFailure(session, TovakError(ErrorCode::OutOfMemory, stepWords(step)));
    }
  }
}

}  // namespace tovak
