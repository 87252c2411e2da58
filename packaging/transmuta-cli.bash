# bash completion for transmuta-cli: its commands, each command's options, and the values the
# options take (directions, modes, source kinds, protocols, destination tables, files, folders).

_transmuta_cli() {
    local cur prev words cword
    _init_completion || return

    local comandos="sibling import suggest dbf demo config"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$comandos --help --version" -- "$cur"))
        return
    fi

    local conexao_origem="--source-host --source-user --source-password-file --source-password"
    local conexao_destino="--dest-host --dest-user --dest-password-file --dest-password"
    local opcoes
    case ${words[1]} in
        sibling)
            opcoes="--direction --mode --source --dest $conexao_origem $conexao_destino --dry-run --yes --report" ;;
        import)
            opcoes="--dest $conexao_destino --source-kind --protocol --source $conexao_origem --source-port
                    --associations --rejects --retry --dry-run --yes --report" ;;
        suggest)
            opcoes="--source-kind --protocol --source $conexao_origem --source-port --table --kind --out" ;;
        dbf)
            opcoes="--sql --charset --charsets --sample" ;;
        demo)
            opcoes="--balcao --varejo --rows" ;;
        config)
            opcoes="--file --dest-host --dest-port --dest-user --dest-password-file --source-user
                    --source-password-file --dbase-codepage" ;;
        *)
            return ;;
    esac

    case $prev in
        --direction) COMPREPLY=($(compgen -W "0 1" -- "$cur")); return ;;
        --mode) COMPREPLY=($(compgen -W "0 1 2" -- "$cur")); return ;;
        --source-kind) COMPREPLY=($(compgen -W "sql dbase" -- "$cur")); return ;;
        --protocol) COMPREPLY=($(compgen -W "firebird-2.0 postgresql mysql sqlite" -- "$cur")); return ;;
        --kind)
            COMPREPLY=($(compgen -W "clientes estoque fornecedores transportadora vendedor grupos seriais" -- "$cur"))
            return ;;
        --charset | --dbase-codepage) COMPREPLY=($(compgen -W "cp850 cp1252" -- "$cur")); return ;;
        --associations) _filedir -d; return ;;
        --source)
            # A dBASE source is a folder, an SQL one a database file.
            if [[ " ${words[*]} " == *" --source-kind dbase "* ]]; then _filedir -d; else _filedir; fi
            return ;;
        --dest | --balcao | --varejo) _filedir '@(fdb|FDB)'; return ;;
        --report | --rejects | --retry) _filedir '@(csv|CSV)'; return ;;
        --out) _filedir '@(xml|XML)'; return ;;
        --file | --source-password-file | --dest-password-file) _filedir; return ;;
        --source-host | --dest-host | --source-user | --dest-user | --source-password | --dest-password | \
            --source-port | --dest-port | --table | --sql | --sample | --rows)
            return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--help $opcoes" -- "$cur"))
    elif [[ ${words[1]} == dbf ]]; then
        _filedir
    fi
} && complete -F _transmuta_cli transmuta-cli
