#include "tools/art/GameTexts.h"

#include <fstream>
#include <iterator>

namespace art
{
const std::vector<GameText>& GameTexts()
{
    static const std::vector<GameText> texts = {
        // Title and main menu.
        {"title.play", "Play", "Spielen"},
        {"title.continue", "Continue", "Weiter"},
        {"title.options", "Options", "Optionen"},
        {"title.credits", "Credits", "Mitwirkende"},
        {"title.tap", "Tap to start", "Tippen zum Starten"},
        // Options.
        {"options.music", "Music", "Musik"},
        {"options.sound", "Sound effects", "Soundeffekte"},
        {"options.language", "Language", "Sprache"},
        {"options.subtitles", "Subtitles", "Untertitel"},
        {"options.controls", "Controls", "Steuerung"},
        {"options.back", "Back", "Zurück"},
        // Pause menu.
        {"pause.title", "Paused", "Pause"},
        {"pause.resume", "Resume", "Fortsetzen"},
        {"pause.retry", "Retry", "Nochmal"},
        {"pause.home", "World map", "Weltkarte"},
        // HUD.
        {"hud.time", "Time", "Zeit"},
        {"hud.collectibles", "Gems", "Edelsteine"},
        {"hud.health", "Health", "Leben"},
        {"hud.checkpoint", "Checkpoint!", "Kontrollpunkt!"},
        // Retry question and tutorial question.
        {"retry.title", "Go back to the last checkpoint?", "Zum letzten Kontrollpunkt zurück?"},
        {"retry.yes", "Checkpoint", "Kontrollpunkt"},
        {"retry.no", "Restart level", "Level neu starten"},
        {"tutorial.ask", "Show the hints again?", "Hinweise wieder zeigen?"},
        {"answer.yes", "Yes", "Ja"},
        {"answer.no", "No", "Nein"},
        // The map menu's questions.
        {"menu_confirm_replay", "Play the level again?", "Das Level noch einmal spielen?"},
        {"menu_confirm_return", "Back to the map?", "Zurück zur Karte?"},
        {"menu_yes", "Yes", "Ja"},
        {"menu_no", "No", "Nein"},
        // Tutorial steps.
        {"tutorial.move", "Tilt the stick to run", "Neige den Stick, um zu laufen"},
        {"tutorial.jump", "Tap to jump", "Tippe, um zu springen"},
        {"tutorial.wall", "Jump at a wall to cling to it", "Spring an eine Wand, um dich festzuhalten"},
        {"tutorial.pound", "Swipe down in the air to pound", "Wische in der Luft nach unten zum Stampfen"},
        // Results window.
        {"results.title", "Level", "Level"},
        {"results.complete", "Level complete!", "Level geschafft!"},
        {"results.time", "Time", "Zeit"},
        {"results.best", "Best time", "Bestzeit"},
        {"results.record", "New record!", "Neuer Rekord!"},
        {"results.collected", "Gems collected", "Gesammelte Edelsteine"},
        {"results.secrets", "Secrets found", "Gefundene Geheimnisse"},
        {"results.attempts", "Attempts", "Versuche"},
        {"results.next", "Next", "Weiter"},
        {"results.retry", "Retry", "Nochmal"},
        {"results.map", "Map", "Karte"},
        // World map and its panel.
        {"map.world", "Green Hills", "Grüne Hügel"},
        {"map.level1", "Meadow Path", "Wiesenweg"},
        {"map.level2", "Crate Canyon", "Kistenschlucht"},
        {"map.level3", "Rope Bridge", "Seilbrücke"},
        {"map.level4", "Flooded Caves", "Überflutete Höhlen"},
        {"map.level5", "Castle Gate", "Burgtor"},
        // The maps' titles as the level notice and the map's panel look them up, by address.
        {"level_title_0.0.0.-1", "Meadow Path", "Wiesenweg"},
        {"level_title_0.0.1.-1", "Crate Canyon", "Kistenschlucht"},
        {"level_title_0.0.2.-1", "Rope Bridge", "Seilbrücke"},
        {"level_title_0.0.3.-1", "Flooded Caves", "Überflutete Höhlen"},
        {"level_title_0.0.4.-1", "Castle Gate", "Burgtor"},
        {"map.locked", "Locked", "Gesperrt"},
        {"map.start", "Tap to play", "Tippen zum Spielen"},
        {"objective.finish", "Reach the door", "Erreiche die Tür"},
        {"objective.time", "Finish within {0}", "Schaffe es in {0}"},
        {"objective.collect", "Collect {0} gems", "Sammle {0} Edelsteine"},
        {"objective.secret", "Find the secret", "Finde das Geheimnis"},
        {"objective.nohurt", "Finish without getting hurt", "Schaffe es ohne Schaden"},
        // The market keeper's greeting.
        {"market_keeper_greeting", "Gems for sale!", "Edelsteine zu verkaufen!"},
        // The market screen and the hero's gear it sells, by the item catalogue's keys.
        {"market.title", "Market", "Markt"},
        {"market.buy", "Buy", "Kaufen"},
        {"market.close", "Close", "Schließen"},
        {"market.owned", "Owned", "Gekauft"},
        {"item_throw_1_name", "Pebble", "Kiesel"},
        {"item_throw_1_info", "A stone to throw.", "Ein Stein zum Werfen."},
        {"item_throw_2_name", "Gem Sling", "Edelsteinschleuder"},
        {"item_throw_2_info", "Throws a gem far.", "Wirft einen Edelstein weit."},
        {"item_throw_3_name", "Lucky Charm", "Glücksbringer"},
        {"item_throw_3_info", "Finds hidden things.", "Findet Verborgenes."},
        {"item_pound_2_name", "Heart Boots", "Herzstiefel"},
        {"item_pound_2_info", "A heavy landing.", "Eine schwere Landung."},
        // Messages.
        {"social.unavailable.title", "Not available", "Nicht verfügbar"},
        {"social.unavailable.text", "Sign in to see achievements.", "Melde dich an, um Erfolge zu sehen."},
        {"dialog.ok", "OK", "OK"},
    };
    return texts;
}

bool WriteFonts(ArtFolder& folder)
{
    const char* const fonts[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    const std::string from = "/usr/share/fonts/truetype/dejavu/";
    for (const char* font : fonts)
    {
        std::ifstream in(from + font, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty())
            return folder.Fail("cannot read " + from + font + " (scripts/setup installs fonts-dejavu-core)");
        if (!folder.WriteBytes(std::string("fonts/") + font, bytes))
            return false;
    }
    folder.Describe(Section::Media, "font UiFont from fonts/DejaVuSans-Bold.ttf");
    folder.Describe(Section::Media, "font TextFont from fonts/DejaVuSans.ttf");
    return true;
}

bool WriteGameTexts(ArtFolder& folder)
{
    // The game's Localisation asset: English (10, also the default) and German (15), each a list
    // of [key, text] entries. Description strings have no escapes, so a quote cannot be written.
    struct Language
    {
        int id;
        const char* GameText::*text;
    };
    std::string line = "scriptable Localisation Localisation defaultLanguage=10 languages=[";
    const Language languages[] = {{10, &GameText::english}, {15, &GameText::german}};
    for (const Language& language : languages)
    {
        line += std::string(&language == languages ? "" : ", ") + "[" + std::to_string(language.id) + ", false, [";
        for (const GameText& text : GameTexts())
        {
            const std::string value = text.*language.text;
            if (value.find('"') != std::string::npos)
                return folder.Fail(std::string("the text of ") + text.key + " holds a quote");
            line += std::string(&text == &GameTexts().front() ? "" : ", ") + "[\"" + text.key + "\", \"" + value + "\"]";
        }
        line += "]]";
    }
    folder.Describe(Section::Media, line + "]");
    return true;
}
} // namespace art
