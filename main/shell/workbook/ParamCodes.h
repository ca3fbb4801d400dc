/*
 * Gives each parameter the shell reads or writes a named code string, and collects all of them in
 * kAll so the whole set can be checked against the parameter model. The codes are plain C strings.
 * Callers pass them as they are, or convert them as FinishHistoryLoad does with
 * QString::fromLatin1.
 */
#pragma once
// The dossier parameters the shell names, by code.
#include <array>

namespace zelvane::app::param {

// The codes are eleven digits long and are not listed in ascending order.
inline constexpr const char* kCreationDate = "10010000010";
inline constexpr const char* kDossierName = "10010000060";
inline constexpr const char* kRegistrationNumber = "10010000190";
inline constexpr const char* kApe2003 = "10010000220";
inline constexpr const char* kScenarioTitles = "10010000700";
inline constexpr const char* kDossierLanguage = "10010001070";
inline constexpr const char* kHistoryPropagation = "10010002500";
inline constexpr const char* kHistoryModule = "10010004290";
inline constexpr const char* kHistoryMasked = "10010004310";
inline constexpr const char* kForecastMasked = "10010004320";
inline constexpr const char* kCompanyLoadPending = "10010004340";
inline constexpr const char* kFirstColumnCurrency = "10010004510";
// ApplyCerfaCodes writes this one when the codes' mark changes.
inline constexpr const char* kCerfaCodesHidden = "10010005410";
// FinishHistoryLoad writes 2 here when all three Div1030 values are 0, and 0 otherwise.
inline constexpr const char* kHistoryConsolidation = "10010005463";
// SwitchHistoryMode writes the variant here on every path that does not return early.
inline constexpr const char* kNormalHistory = "10010005950";
inline constexpr const char* kProductCount = "10010006080";
inline constexpr const char* kDeveloperMode = "10010006190";
inline constexpr const char* kGraphPercentages = "10010006210";
inline constexpr const char* kApe2008 = "10010006260";
inline constexpr const char* kScenarioChoice = "10010001200";
inline constexpr const char* kForecastModule = "10010004300";
inline constexpr const char* kParagraphNumbering = "10010006090";
inline constexpr const char* kTreasuryModule = "10010006170";
inline constexpr const char* kDependentHistoryColumns = "10010006240";
// ApplyHistoryLayout writes the new layout here after keeping the previous text.
inline constexpr const char* kHistoryLayout = "10010006270";
inline constexpr const char* kRowMaskingOff = "10010006200";
inline constexpr const char* kValuationModule = "10010006250";

// Every code above: each must exist in the parameter model.
inline constexpr std::array kAll{
    kCreationDate, kDossierName, kRegistrationNumber, kApe2003, kScenarioTitles, kDossierLanguage,
    kHistoryPropagation, kHistoryModule, kHistoryMasked, kForecastMasked, kCompanyLoadPending,
    kFirstColumnCurrency, kCerfaCodesHidden, kHistoryConsolidation, kNormalHistory, kProductCount,
    kDeveloperMode, kGraphPercentages, kApe2008, kScenarioChoice, kForecastModule, kParagraphNumbering,
    kTreasuryModule, kDependentHistoryColumns, kHistoryLayout, kRowMaskingOff, kValuationModule,
};

} // namespace zelvane::app::param
