/*
 * Remembers which phrase each label shows, so a refresh can look them all up again.
 */
#include "menu/PhraseLabels.h"
#include "platform/Localization.h"
#include "platform/ui/Text.h"

Text* PhraseLabels::Add(Text* label, std::string phrase) {
    label->text = Localization::Get(phrase);
    // Comes after the lookup, because it moves the phrase away.
    labels_.emplace_back(label, std::move(phrase));
    return label;
}

void PhraseLabels::Refresh() {
    for (auto& [label, phrase] : labels_) label->text = Localization::Get(phrase);
}
