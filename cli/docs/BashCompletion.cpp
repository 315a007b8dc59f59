/*
 * Composes a bash script in one string: a fixed head that finds which command is being typed, one
 * case arm for each CommandDescription, and a fixed tail that offers the words. The arms only set
 * shell variables, and the tail alone decides from them what to complete, so both must agree on
 * the variable names. Names and options are pasted in without any quoting, so they must hold no
 * single quote, and a blank inside one would split it in two.
 */
#include "BashCompletion.h"

namespace {

// The separator depends on the text so far, so {"a", "b"} gives "a b" and an empty list gives an
// empty string.
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Only the shell function gets the altered name: "sorbelt-cli" becomes "_sorbelt_cli", while the
// complete line at the script's end keeps the program's real name.
std::string FunctionName(const std::string& program)
{
    std::string name = "_" + program;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

}  // namespace

std::string BashCompletion(const std::string& program, const std::vector<CommandDescription>& commands)
{
    std::vector<std::string> names;
    for (const CommandDescription& command : commands)
        names.push_back(command.name);
    const std::string function = FunctionName(program);

    // The loop in the script stops before the word under the cursor, so command stays empty while
    // the command itself is being typed, and the '' arm then offers the command names.
    std::string script = "# bash completion for " + program + ", made from its command definitions.\n" + function +
                         "()\n"
                         "{\n"
                         "    local cur prev words cword split\n"
                         "    _init_completion -s || return\n"
                         "\n"
                         "    local command='' i\n"
                         "    for ((i = 1; i < cword; i++)); do\n"
                         "        if [[ ${words[i]} != -* ]]; then\n"
                         "            command=${words[i]}\n"
                         "            break\n"
                         "        fi\n"
                         "    done\n"
                         "\n"
                         "    local commands='" + Joined(names) + "'\n"
                         "    local options='' values='' fileValues='' choices='' operands=files\n"
                         "    case $command in\n"
                         "    '')\n"
                         "        COMPREPLY=($(compgen -W \"$commands --help --version\" -- \"$cur\"))\n"
                         "        return\n"
                         "        ;;\n";
    for (const CommandDescription& command : commands) {
        script += "    " + command.name + ")\n";
        script += "        options='" + Joined(command.options) + "'\n";
        script += "        values='" + Joined(command.valueOptions) + "'\n";
        script += "        fileValues='" + Joined(command.fileValueOptions) + "'\n";
        // With -s, _init_completion splits OPTION=VALUE into prev and cur, so the option to look
        // up here stands in $prev.
        if (!command.wordValueOptions.empty()) {
            script += "        case $prev in\n";
            for (const auto& [option, words] : command.wordValueOptions)
                script += "        " + option + ") choices='" + Joined(words) + "' ;;\n";
            script += "        esac\n";
        }
        // The head has already set operands=files, so just the commands without file operands need
        // a line.
        if (!command.takesFiles)
            script += "        operands=commands\n";
        script += "        ;;\n";
    }
    // The order of the tests matters: "$split && return" comes after the choices and the file
    // values, or OPTION=VALUE would offer nothing for either. The blanks put around both the list
    // and $prev make whole words match, so "--out" is not found inside "--output".
    script += "    *)\n"
              "        return\n"
              "        ;;\n"
              "    esac\n"
              "\n"
              "    # OPTION=VALUE: the words of an option that takes a few; a file\n"
              "    # for one whose value is a file, else nothing.\n"
              "    if $split && [[ -n $choices ]]; then\n"
              "        COMPREPLY=($(compgen -W \"$choices\" -- \"$cur\"))\n"
              "        return\n"
              "    fi\n"
              "    if [[ -n $fileValues && \" $fileValues \" == *\" $prev \"* ]]; then\n"
              "        _filedir\n"
              "        return\n"
              "    fi\n"
              "    $split && return\n"
              "    # An option's value: a number or a text, nothing to offer.\n"
              "    [[ -n $values && \" $values \" == *\" $prev \"* ]] && return\n"
              "    if [[ $cur == -* ]]; then\n"
              "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
              "    elif [[ $operands == commands ]]; then\n"
              "        COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
              "    else\n"
              "        _filedir kon\n"
              "    fi\n"
              "} &&\n"
              "    complete -F " + function + " " + program + "\n";
    return script;
}
