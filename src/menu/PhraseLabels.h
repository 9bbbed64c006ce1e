#pragma once
#include <string>
#include <utility>
#include <vector>

class Text;

// The labels of a panel that show a phrase as it is, each written again in the current language
// on every refresh (a change of language re-renders every visible text at once).
class PhraseLabels {
public:
    // Binds a label to its phrase (the phrase's English text) and writes it now.
    Text* Add(Text* label, std::string phrase);
    void Refresh();

private:
    std::vector<std::pair<Text*, std::string>> labels_;
};
