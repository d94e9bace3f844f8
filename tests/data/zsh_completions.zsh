# zsh -f zsh_completions.zsh FOLDER LINE: types LINE and a Tab into an interactive zsh whose
# completions come from FOLDER first, and prints each completion offered on a line of its own
# as "<hit>WORD"; any other line the shell printed (an error among them) as "<said>LINE".
zmodload zsh/zpty || exit 2
zpty shell zsh -f -i
zpty -w shell "PS1=''; fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -D"
# Each word given to the completion system is printed as well as offered.
zpty -w shell 'compadd () { builtin compadd -O __hits "$@"; print -r -l -- "<hit>"${^__hits} }'
zpty -w shell "print '<ready>'"
# The shell echoes the command, then prints its output.
zpty -r shell line '*<ready>*'
zpty -r shell line '*<ready>*'
zpty -w -n shell "$2"$'\t'
zpty -w shell $'\C-u'"print '<done>'"
while zpty -r shell line; do
  line=${${line//$'\r'/}//$'\n'/}
  [[ $line == *'<done>'* ]] && break
  if [[ $line == *'<hit>'* ]]; then
    print -r -- "<hit>${line#*<hit>}"
  elif [[ -n $line ]]; then
    print -r -- "<said>$line"
  fi
done
zpty -d shell
