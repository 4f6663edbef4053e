/**
 * Props that make an element drawn as a clickable area a button for the keyboard and
 * assistive technology as well: reached with Tab, announced as a button under `label` (in
 * Russian; without one the element's own text names it), pressed with Enter or Space.
 * Keys pressed on a control inside the element are left to that control.
 */
export function pressable(onPress, label) {
  return { ...keyboardPress(onPress, label), onClick: onPress };
}

/**
 * The keyboard half alone, for the part of a clickable area that stands for it where the area
 * itself holds other controls (a button may not hold any): the area keeps its click.
 */
export function keyboardPress(onPress, label) {
  return {
    role: 'button',
    tabIndex: 0,
    'aria-label': label,
    onKeyDown(event) {
      if (event.target !== event.currentTarget || (event.key !== 'Enter' && event.key !== ' ')) return;
      event.preventDefault();
      onPress(event);
    },
  };
}
